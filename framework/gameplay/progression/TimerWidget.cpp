/*
 * Advances a timer each frame, writes it to the label and fires authored actions as the whole
 * second changes. Starting sets the direction, and OnUpdate() does the rest in a fixed order: move
 * the time, finish a count-down, refresh the label, then fire at most one action.
 */
#include "framework/gameplay/progression/TimerWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "framework/core/TextFormat.h"

namespace OVGameplay {

namespace {
int32_t WholeSeconds(double seconds) {
    const double w = std::floor(seconds);
    // Converting an out-of-range double to an integer is undefined, hence the clamp first.
    return static_cast<int32_t>(std::clamp(w, -2147483648.0, 2147483647.0));
}
}  // namespace

void TimerWidget::OnCreate() {
    // Equal times keep their authored order: in a count-down with short frames, two actions at 5
    // fire at 5 and at 4.
    std::stable_sort(m_timeActions.begin(), m_timeActions.end(),
                     [](const TimeAction& a, const TimeAction& b) { return a.time > b.time; });
}

void TimerWidget::StartTimer() {
    m_timer = 0.f;
    m_running = true;
    m_countDown = false;
}

void TimerWidget::StartCountDown(float seconds, Callback callback) {
    m_time = m_timer = seconds;
    m_running = true;
    m_countDown = true;
    // OnUpdate() calls a copy, so the callback may replace this member by starting another
    // count-down.
    m_countDownFinishedCallback = std::move(callback);
}

std::string TimerWidget::Text(float timer, Format format) {
    const int32_t w = WholeSeconds(timer);
    switch (format) {
        // Widened so the largest second can take the 1; 2.4 shows as 3.
        case Format::SECONDS_PLUS_1: return std::to_string(static_cast<int64_t>(w) + 1);
        case Format::SECONDS: return std::to_string(w);
        case Format::MINUTES_SECONDS:
        default: {
            using OVCore::TextFormat::Number;
            // Minutes do not roll over into hours: 3725.5 gives 62 and 5, shown as "62:05".
            return Number(WholeSeconds(timer / 60.0), "00") + ":" + Number(w % 60, "00");
        }
    }
}

void TimerWidget::OnUpdate() {
    if (!m_running) return;
    if (m_countDown) {
        m_timer -= engine::Time::DeltaTime();
        if (m_timer <= 0.f) {
            m_timer = 0.f;
            // Stopped before the callback runs, so a restart made inside it stays in force.
            m_running = false;
            // May start the timer again; what it sets is shown below.
            if (Callback done = m_countDownFinishedCallback) done();
        }
    } else {
        m_timer += engine::Time::DeltaTime();
    }
    const int32_t w = WholeSeconds(m_timer);
    if (engine::ui::Text* label = m_display.Get()) label->SetText(Text(m_timer, m_displayFormat));
    if (!m_timeActions.empty() && w != m_lastSecond) {
        if (w <= m_timeActions.front().time) {
            s_actionTime = w;
            // Taken out of the list first, so callbacks that change m_timeActions do not disturb
            // this loop.
            TimeAction fired = std::move(m_timeActions.front());
            m_timeActions.erase(m_timeActions.begin());
            for (const Callback& action : fired.action)
                if (action) action();
        }
    }
    m_lastSecond = w;
}

}  // namespace OVGameplay
