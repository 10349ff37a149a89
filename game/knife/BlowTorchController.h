#pragma once
// The blow torch: a finger on the screen plays its flame over the blade. Dragging moves the torch,
// holding still heats the flame, which changes the colour and size of the paint it lays.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/paint/Painter.h"
#include "engine/anim/ColorGradient.h"
#include "framework/gameplay/input/TouchArea.h"
#include "game/flow/GameStates.h"

using ColorGradient = engine::ColorGradient;

class BlowTorchController : public engine::Component {
public:
    // The sensitivity is tuned as a per-frame step at this frame time; the drag is a distance, so the
    // same swipe moves the torch the same way at any frame rate.
    static constexpr float SENSITIVITY_FRAME = 1.f / 60.f;

    engine::Ref<engine::Transform> m_knifeModelTransform;
    engine::Ref<engine::HitBetweenPainter> m_painter;
    engine::Ref<engine::SphereBrush> m_paintbrush;
    ColorGradient m_gradient;
    float m_heatSpeed = 1.f;
    float m_cooldownSpeed = 6.f;
    float m_startRadius = 0.35f;
    float m_endRadius = 0.75f;
    float m_burningHeat = 1.f;  // the heat from which the gradient paints burnt steel (for warnings)
    // Where the torch may go, in the knife model's local space; an empty box (min above max on any
    // axis) leaves it free.
    glm::vec3 m_heatingAreaMin{1.f};
    glm::vec3 m_heatingAreaMax{-1.f};

    float m_colourLerp = 0.f;
    bool m_inputEnabled = false;
    bool m_mouseDown = false;
    glm::vec2 m_lastMousePosition{0.f};
    glm::vec3 m_startingPos{0.f};

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override { UpdateInput(); }
    void Touch_Input(OVGameplay::TouchArea::PressType press);
    void Gameplay_State(GameStates state);
    void UpdateInput();

private:
    void SetPainterEnabled(bool enabled);
    void KeepInsideHeatingArea();
};
