#pragma once
// A count-up or count-down timer written into a label, with authored actions at whole seconds.
//
// Actions are sorted highest first when the widget is created; each fires once, at the first
// change of whole second at or below its time (at most one per change), and is then removed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace OVGameplay {

class TimerWidget : public engine::Component {
public:
    using Callback = std::function<void()>;

    enum class Format : int32_t { MINUTES_SECONDS = 0, SECONDS = 1, SECONDS_PLUS_1 = 2 };

    struct TimeAction {
        int32_t time = 0;
        std::vector<Callback> action;  // invoked together
    };

    engine::Ref<engine::ui::Text> m_display;  // optional: without one the timer still runs
    Format m_displayFormat = Format::MINUTES_SECONDS;
    std::vector<TimeAction> m_timeActions;

    // Whole second at which the last action fired.
    static int32_t ActionTime() { return s_actionTime; }

    void SetDisplay(engine::ui::Text* label) { m_display = engine::Ref<engine::ui::Text>(label); }
    bool IsRunning() const { return m_running; }
    float GetTime() const { return m_timer; }
    void StartTimer();
    void PauseTimer() { m_running = false; }
    void ResumeTimer() { m_running = true; }
    // A count-down goes back to its start, a count-up to 0; running is unchanged.
    void Reset() { m_timer = m_countDown ? m_time : 0.f; }
    void StartCountDown(float seconds, Callback callback = nullptr);
    void AddTime(float seconds) { m_timer += seconds; }

    // The label's text for a time.
    static std::string Text(float timer, Format format);

    void OnCreate() override;
    void OnUpdate() override;

private:
    static inline int32_t s_actionTime = 0;

    float m_timer = 0.f;
    bool m_running = false;
    bool m_countDown = false;
    float m_time = 0.f;
    int32_t m_lastSecond = -1;
    Callback m_countDownFinishedCallback;
};

}  // namespace OVGameplay
