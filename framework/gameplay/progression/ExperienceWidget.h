#pragma once
// An XP bar with the current and the next level ("prefix N suffix", counted from 1) that follows
// the experience manager with a smooth fill: each step moves a m_valueInterpSpeed-th of the
// remaining distance (at least m_stepValue), one step every m_valueDelay seconds of real time, and
// a fall (a new level) shows at once.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace OVGameplay {

class ExperienceWidget : public engine::Component {
public:
    engine::Ref<engine::ui::Text> m_levelText;
    engine::Ref<engine::ui::Text> m_nextLevelText;
    engine::Ref<engine::ui::Image> m_progressImage;
    std::string m_prefix;
    std::string m_suffix;
    int32_t m_valueInterpSpeed = 4;  // below 1 counts as 1
    float m_valueDelay = 0.03f;
    float m_stepValue = 0.02f;

    void SetValue(float newValue, bool animate);
    float Value() const { return m_value; }
    float FollowValue() const { return m_followValue; }
    // One step of the bar (the routine runs one every m_valueDelay seconds).
    void Step();

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Refresh();
    void Show();
    engine::Routine Follow();
    void HandleXPChanged(float value) { SetValue(value, true); }
    void HandleLevelUp(int32_t, int32_t) { Refresh(); }

    float m_value = 0.f;
    float m_followValue = 0.f;
};

}  // namespace OVGameplay
