/*
 * Turns finger drags into torch movement, and time held still into hotter paint. Touch and
 * game-state events mostly set flags; the per-frame update does the work only while the finger is
 * down and heating is on. It measures the drag, adjusts the heat, passes colour and radius to the
 * brush, then moves the torch and keeps it within bounds.
 */
#include "game/knife/BlowTorchController.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/flow/GameConfig.h"
#include "game/flow/KnifeUpgrades.h"
#include "game/flow/GameplayEvents.h"

void BlowTorchController::OnCreate() {
    m_startingPos = GetTransform().Position();
    OVGameplay::TouchArea::Input.Add(this, &BlowTorchController::Touch_Input);
    GameplayEvents::GameStateChangedEvent.Add(this, &BlowTorchController::Gameplay_State);
}

void BlowTorchController::OnDestroy() {
    OVGameplay::TouchArea::Input.Remove(this, &BlowTorchController::Touch_Input);
    GameplayEvents::GameStateChangedEvent.Remove(this, &BlowTorchController::Gameplay_State);
}

void BlowTorchController::SetPainterEnabled(bool enabled) {
    if (auto* painter = m_painter.Get()) painter->SetEnabled(enabled);
}

void BlowTorchController::Touch_Input(OVGameplay::TouchArea::PressType press) {
    if (press == OVGameplay::TouchArea::PressType::UP) {
        m_mouseDown = false;
        SetPainterEnabled(false);
        return;
    }
    m_mouseDown = true;
    // Each press restarts the drag here, so the torch doesn't jump by the distance between two
    // touches.
    m_lastMousePosition = GetRuntime().GetInput().PointerPosition();
    m_colourLerp = 0.f;
}

void BlowTorchController::Gameplay_State(GameStates state) {
    if (state == GameStates::KNIFE_HEATING) {
        m_inputEnabled = true;
        m_colourLerp = 0.f;
        return;
    }
    if (state == GameStates::INTRO) GetTransform().SetPosition(m_startingPos);
    m_inputEnabled = false;
    SetPainterEnabled(false);
}

void BlowTorchController::UpdateInput() {
    if (!m_mouseDown || !m_inputEnabled) return;
    SetPainterEnabled(true);

    const engine::InputState& input = GetRuntime().GetInput();
    const glm::vec2 pointer = input.PointerPosition();
    const float width = static_cast<float>(std::max(1, input.ScreenWidth()));
    // Both axes are divided by the width, so a diagonal drag keeps its angle in any window shape.
    const glm::vec2 drag = (pointer - m_lastMousePosition) / width;
    const float movement = glm::length(pointer - m_lastMousePosition);

    glm::vec3 forward(0.f, 0.f, 1.f);
    if (engine::Transform* knife = m_knifeModelTransform.Get()) forward = knife->Forward();
    const glm::vec3 direction = -forward * drag.x + glm::vec3(0.f, 1.f, 0.f) * drag.y;

    const float dt = engine::Time::DeltaTime();
    if (movement > 0.1f) {
        // Steady flame speeds cooling and slows heating. Heat may dip just below zero for one
        // moving frame; the next one resets it.
        if (m_colourLerp >= 0.f) m_colourLerp -= dt * m_cooldownSpeed * KnifeUpgrades::SteadyFlame();
        else m_colourLerp = 0.f;
    } else {
        m_colourLerp += dt * m_heatSpeed / KnifeUpgrades::SteadyFlame();
    }

    if (auto* brush = m_paintbrush.Get()) {
        brush->SetColor(m_gradient.Evaluate(m_colourLerp));
        brush->SetRadius(glm::mix(m_startRadius, m_endRadius, std::clamp(m_colourLerp, 0.f, 1.f)) * KnifeUpgrades::TorchPower());
    }

    const GameplayConfig* config = GameplayConfig::Instance();
    const float sensitivity = config ? config->BlowtorchSensitivity : 30.f;
    // No delta time here, as the drag is already a distance: at sensitivity 30, a full-width swipe
    // gives 30 / 60 = 0.5 units.
    GetTransform().Translate(direction * sensitivity * SENSITIVITY_FRAME);
    KeepInsideHeatingArea();
    // Stored even when the torch was held at an edge, so reversing the drag moves it back at once.
    m_lastMousePosition = pointer;
}

void BlowTorchController::KeepInsideHeatingArea() {
    engine::Transform* knife = m_knifeModelTransform.Get();
    if (!knife || glm::any(glm::greaterThan(m_heatingAreaMin, m_heatingAreaMax))) return;
    const glm::vec3 local = knife->InverseTransformPoint(GetTransform().Position());
    const glm::vec3 kept = glm::clamp(local, m_heatingAreaMin, m_heatingAreaMax);
    // Written only when clamping changed something, which spares an inside position the rounding
    // of a trip through local space.
    if (kept != local) GetTransform().SetPosition(knife->TransformPoint(kept));
}
