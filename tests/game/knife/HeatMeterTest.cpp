// The game screen's heat meter reads what the knife will do when heating ends.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Ui.h"
#include "game/flow/GameConfig.h"
#include "game/knife/HeatMeter.h"
#include "game/knife/KnifeController.h"

namespace {

// READY must mean the knife travels the whole level: the burn counts against the fill, so a well
// filled but scorched blade is not ready.
TEST(HeatMeter, ShowsTheFillLessTheBurnAgainstTheThreshold) {
    auto config = std::make_shared<GameplayConfig>();  // threshold 0.9, burn weight 1
    GameplayConfig::SetInstance(config);
    struct Case {
        float fill, burnt;
        float meter;
        const char* label;
    };
    const Case cases[] = {
        {0.45f, 0.f, 0.5f, "HEAT"},
        {0.95f, 0.f, 1.f, "READY - PRESS GO!"},
        {0.95f, 0.1f, 0.85f / 0.9f, "HEAT"},  // the fill alone would say ready
        {1.2f, 0.25f, 1.f, "TOO HOT!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fill) + " " + std::to_string(c.burnt));
        engine::Runtime rt;
        auto* knife = rt.CreateObject("Knife")->AddComponent<KnifeController>();
        knife->SetEnabled(false);  // the measurements below stand
        knife->m_filledAmount = c.fill;
        knife->m_burntAmount = c.burnt;
        engine::SceneObject* o = rt.CreateObject("HeatMeter");
        auto* meter = o->AddComponent<HeatMeter>();
        meter->m_fill = o->AddComponent<engine::ui::Image>();
        meter->m_label = rt.CreateObject("Label", &o->GetTransform())->AddComponent<engine::ui::Text>();
        rt.Step();
        EXPECT_NEAR(meter->m_fill->m_fillAmount, c.meter, 1e-4f);
        EXPECT_EQ(meter->m_label->m_text, c.label);
    }
    GameplayConfig::SetInstance(nullptr);
}

}  // namespace
