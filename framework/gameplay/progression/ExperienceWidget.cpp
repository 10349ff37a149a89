/*
 * Shows the manager's level and progress, with a fill that trails the real value. Events from the
 * manager set the target through SetValue or Refresh, while the Follow routine calls Step to close
 * the gap and redraw.
 */
#include "framework/gameplay/progression/ExperienceWidget.h"

#include <algorithm>
#include <cmath>

#include "framework/core/MathHelper.h"
#include "framework/gameplay/progression/ExperienceManager.h"

namespace OVGameplay {

void ExperienceWidget::OnCreate() {
    ExperienceManager::XPChanged.Add(this, &ExperienceWidget::HandleXPChanged);
    ExperienceManager::LevelUp.Add(this, &ExperienceWidget::HandleLevelUp);
    Refresh();
    StartRoutine(Follow());
}

// The events are static and outlive the widget, hence the removal of both handlers.
void ExperienceWidget::OnDestroy() {
    ExperienceManager::XPChanged.Remove(this, &ExperienceWidget::HandleXPChanged);
    ExperienceManager::LevelUp.Remove(this, &ExperienceWidget::HandleLevelUp);
}

// On a level-up this runs before the progress event and jumps to the new level's progress; the
// event that follows then normally carries the same value and moves nothing.
void ExperienceWidget::Refresh() {
    ExperienceManager* manager = ExperienceManager::Instance();
    const int32_t level = manager ? manager->Level() : 0;
    if (engine::ui::Text* t = m_levelText.Get()) t->SetText(m_prefix + " " + std::to_string(level + 1) + " " + m_suffix);
    if (engine::ui::Text* t = m_nextLevelText.Get()) t->SetText(m_prefix + " " + std::to_string(level + 2) + " " + m_suffix);
    m_value = manager ? manager->CurrentXPNormalized() : 0.f;
    SetValue(m_value, false);
}

void ExperienceWidget::SetValue(float newValue, bool animate) {
    // An animated change starts from the old target, not from where the bar stands; a nearly equal
    // value lets the running fill go on.
    if (!(animate && OVCore::MathHelper::Approximately(newValue, m_value))) m_followValue = animate ? m_value : newValue;
    m_value = newValue;
    Show();
}

void ExperienceWidget::Step() {
    const float d = m_value - m_followValue;
    // With the defaults, a gap of 0.4 moves 0.1 and a gap of 0.05 moves the minimum, 0.02. A gap
    // below 0.02 closes at once, so the minimum step can't overshoot.
    if (OVCore::MathHelper::Approximately(m_value, m_followValue) || d < m_stepValue) {
        m_followValue = m_value;
    } else {
        const float step = std::max(d / static_cast<float>(std::max(1, m_valueInterpSpeed)), m_stepValue);
        m_followValue += step;
    }
    Show();
}

void ExperienceWidget::Show() {
    if (engine::ui::Image* bar = m_progressImage.Get()) bar->m_fillAmount = std::isfinite(m_followValue) ? m_followValue : 0.f;
}

engine::Routine ExperienceWidget::Follow() {
    for (;;) {
        co_await engine::RealSeconds{m_valueDelay};
        Step();
    }
}

}  // namespace OVGameplay
