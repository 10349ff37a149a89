/*
 * Drives a canvas group from unscaled time, once at creation and then each frame until the reveal
 * is complete.
 */
#include "game/flow/ScreenReveal.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

void ScreenReveal::OnCreate() { Apply(); }

void ScreenReveal::OnUpdate() {
    if (Revealed()) return;
    m_elapsed += engine::Time::UnscaledDeltaTime();
    Apply();
}

void ScreenReveal::Apply() {
    auto* group = GetComponent<engine::ui::CanvasGroup>();
    if (!group) group = Owner().AddComponent<engine::ui::CanvasGroup>();
    // With a 1 s delay and 0.25 s fade, 1.125 s gives 0.5; a zero fade skips the division and
    // switches at the delay.
    const float shown = m_fade > 0.f ? std::clamp((m_elapsed - m_delay) / m_fade, 0.f, 1.f) : (m_elapsed >= m_delay ? 1.f : 0.f);
    group->m_alpha = shown;
    group->m_blocksRaycasts = Revealed();
    group->m_interactable = Revealed();
}
