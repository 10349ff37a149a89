#pragma once
// The first levels' sweep hint: an animated hand on the game screen that drags in rows, back and
// forth, the way to heat the whole blade. It shows while the finger is off the screen, on the first
// `HINT_LEVELS` levels, until the player has swept the blade once; that is kept in the save store.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

class SweepHint : public engine::Component {
public:
    static constexpr int HINT_LEVELS = 2;
    // A sweep, within one touch: the torch went along this much of the blade and this far up it.
    static constexpr float SWEEP_LENGTH = 0.35f;
    static constexpr float SWEEP_HEIGHT = 0.07f;
    static constexpr float CYCLE_SECONDS = 3.6f;  // one demonstration: three rows and a pause

    engine::Ref<engine::ui::RectTransform> m_hand;  // made in the first frame when not set
    engine::Ref<engine::ui::CanvasGroup> m_group;

    // The torch's reach along the blade (x) and up it (y) in one touch.
    static bool IsSweep(glm::vec2 span) { return span.x >= SWEEP_LENGTH && span.y >= SWEEP_HEIGHT; }
    // Whether the player has swept once; false without the save store.
    static bool SweptOnce();
    // Where the demonstrating finger is `seconds` into a cycle, from the hint's centre in canvas
    // units, and how visible it is (it fades in and out at the ends).
    static glm::vec2 HandAt(float seconds, float* alpha = nullptr);

    void OnUpdate() override;

private:
    void MakeHand();

    bool m_touching = false;
    glm::vec2 m_lo{0.f}, m_hi{0.f};
    float m_time = 0.f;
};
