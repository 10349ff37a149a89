#pragma once
// What the game screen shows of the knife's heat.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Ui.h"

// The heat meter on the game screen: the effective fill against a thoroughly heated blade's, a mark
// at what this level needs, the fill in per cent, "READY" once the need is met, and
// "TOO HOT" while the flame is about to scorch the steel or the blade is near burning through.
class HeatMeter : public engine::Component {
public:
    // Seconds of held flame before the gradient turns to burnt red from which the warning shows.
    static constexpr float WARN_SECONDS = 0.8f;
    // Share of the burn that burns the knife through from which the warning shows.
    static constexpr float WARN_BURN_SHARE = 0.6f;
    // The fill of a blade heated all over (the knife counts a painted eighth of a counter as 1): the
    // full bar.
    static constexpr float FULL_FILL = 1.f;

    engine::Ref<engine::ui::Image> m_fill;
    engine::Ref<engine::ui::Text> m_label;
    engine::Ref<engine::ui::RectTransform> m_mark;  // made on the fill in the first frame when not set

    // The label for an effective fill and the fill the level needs.
    static std::string Label(float effectiveFill, float need, bool tooHot);

    void OnUpdate() override;

private:
    void MakeMark();
    float m_need = -1.f;  // the loaded level's, measured once it is there
};
