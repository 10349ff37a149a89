/*
 * Moves a pointing hand along a fixed path and watches the real torch to learn when the player no
 * longer needs showing. Each frame OnUpdate makes sure the hand exists, grows a box around the
 * torch's path in the blade's space while a touch lasts, and stores a flag once the box is large
 * enough. It then decides whether to show the hint, takes place and opacity from HandAt, and
 * writes the opacity to the canvas group. SweptOnce reads the stored flag back.
 */
#include "game/knife/SweepHint.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/image/Texture.h"
#include "engine/ui/Ui.h"
#include "framework/core/Orvane.h"
#include "framework/core/ServiceHub.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "game/flow/ProjectSaveDataInterface.h"
#include "game/knife/BlowTorchController.h"

namespace {

// The demonstrated drag in canvas units: three rows, left to right, back, and right again.
constexpr float ROW_WIDTH = 520.f, ROW_GAP = 90.f;
const glm::vec2 PATH[] = {{-ROW_WIDTH * 0.5f, -ROW_GAP}, {ROW_WIDTH * 0.5f, -ROW_GAP}, {ROW_WIDTH * 0.5f, 0.f}, {-ROW_WIDTH * 0.5f, 0.f},
                          {-ROW_WIDTH * 0.5f, ROW_GAP},  {ROW_WIDTH * 0.5f, ROW_GAP}};
constexpr float MOVING_SHARE = 0.8f;  // of a cycle; the rest the hand is lifted and gone

}  // namespace

bool SweepHint::SweptOnce() {
    return OVCore::ServiceHub::HasCore() && Orvane::GetBool(BucketKnifeRecords::KEY_SWEPT_ONCE, false);
}

glm::vec2 SweepHint::HandAt(float seconds, float* alpha) {
    const float t = std::fmod(std::max(0.f, seconds), CYCLE_SECONDS) / CYCLE_SECONDS;
    const float along = std::min(t / MOVING_SHARE, 1.f);
    // Opacity climbs over the first twelfth of the path and falls over the last, 0.24 s each.
    if (alpha) *alpha = t >= MOVING_SHARE ? 0.f : std::clamp(std::min(along, 1.f - along) * 12.f, 0.f, 1.f);
    float length = 0.f;
    for (size_t i = 1; i < std::size(PATH); ++i) length += glm::distance(PATH[i - 1], PATH[i]);
    float left = along * length;
    for (size_t i = 1; i < std::size(PATH); ++i) {
        const float leg = glm::distance(PATH[i - 1], PATH[i]);
        if (left <= leg) return glm::mix(PATH[i - 1], PATH[i], leg > 0.f ? left / leg : 0.f);
        left -= leg;
    }
    // Rounding in the subtractions can leave slightly more than the last leg; the hand then rests
    // at the end.
    return PATH[std::size(PATH) - 1];
}

void SweepHint::MakeHand() {
    if (m_hand.Get()) return;
    engine::Runtime& rt = GetRuntime();
    if (!m_group.Get()) {
        auto* group = Owner().GetComponent<engine::ui::CanvasGroup>();
        m_group = group ? group : Owner().AddComponent<engine::ui::CanvasGroup>();
    }
    // The hint lies over the game screen, so it must not take the touches meant for the torch.
    m_group->m_blocksRaycasts = false;
    m_group->m_interactable = false;
    m_group->m_alpha = 0.f;
    engine::SceneObject* hand = rt.CreateObject("Hand", &GetTransform());
    auto* rect = hand->AddComponent<engine::ui::RectTransform>();
    rect->Place({0.5f, 0.5f}, {230.f, 230.f}, {0.f, 0.f});
    rect->m_pivot = {0.5f, 0.5f};
    // Where the fingertip presses: a soft spot, with the pointing hand over it.
    static const engine::SpriteRef s_spot = engine::Sprite::Create(engine::Texture::Circle(64, {255, 255, 255, 255}, "hint-spot"));
    engine::SceneObject* spot = rt.CreateObject("Touch", &hand->GetTransform());
    spot->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {130.f, 130.f}, {0.f, 0.f});
    auto* image = spot->AddComponent<engine::ui::Image>();
    image->m_sprite = s_spot;
    image->m_color = {1.f, 0.85f, 0.55f, 0.55f};
    image->m_raycastTarget = false;
    engine::SceneObject* finger = rt.CreateObject("Finger", &hand->GetTransform());
    finger->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {230.f, 230.f}, {-4.f, -72.f});
    auto* glyph = finger->AddComponent<engine::ui::Text>();
    glyph->SetText("\u261D");  // a hand pointing up: its fingertip on the spot
    glyph->m_fontSize = 200.f;
    glyph->m_color = {1.f, 1.f, 1.f, 0.95f};
    m_hand = rect;
}

void SweepHint::OnUpdate() {
    MakeHand();
    engine::Runtime& rt = GetRuntime();
    auto* torch = rt.FindObjectOfType<BlowTorchController>();
    engine::Transform* blade = torch ? torch->m_knifeModelTransform.Get() : nullptr;
    const bool touching = torch && torch->m_mouseDown && torch->m_inputEnabled;
    if (touching && blade) {
        // The blade runs along the model's z, its spine up its y.
        const glm::vec3 local = blade->InverseTransformPoint(torch->GetTransform().Position());
        const glm::vec2 at(local.z, local.y);
        // A new touch starts the box at a single point, so two short strokes do not add up to a
        // sweep.
        if (!m_touching) m_lo = m_hi = at;
        m_lo = glm::min(m_lo, at);
        m_hi = glm::max(m_hi, at);
        // The core service is checked before the write, since SweptOnce is also false without it.
        // Once the flag is stored, later sweeps write nothing.
        if (IsSweep(m_hi - m_lo) && OVCore::ServiceHub::HasCore() && !SweptOnce()) Orvane::SetBool(BucketKnifeRecords::KEY_SWEPT_ONCE, true);
    }
    // Updated after the box, which needs the previous frame's value to tell a new touch from a
    // held one.
    m_touching = touching;

    const bool show = torch && torch->m_inputEnabled && !touching && OVGameplay::GameProgressManager::CurrentLevel() < HINT_LEVELS &&
                      !SweptOnce();
    float alpha = 0.f;
    if (show) {
        // Unscaled, so the hand keeps moving when game time is slowed or stopped.
        m_time += engine::Time::UnscaledDeltaTime();
        if (engine::ui::RectTransform* hand = m_hand.Get()) hand->SetAnchoredPosition(HandAt(m_time, &alpha));
    } else {
        m_time = 0.f;  // each showing starts its demonstration from the beginning
    }
    if (engine::ui::CanvasGroup* group = m_group.Get()) group->m_alpha = alpha;
}
