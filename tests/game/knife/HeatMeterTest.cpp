// The game screen's heat meter reads what the knife will do when heating ends.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Ui.h"
#include "game/flow/GameConfig.h"
#include "game/knife/BlowTorchController.h"
#include "game/knife/DifficultyReport.h"
#include "game/knife/HeatMeter.h"
#include "game/knife/KnifeController.h"
#include "game/knife/KnifeReport.h"
#include "tests/game/knife/KnifeLevelFixture.h"

namespace {

// The bar shows the effective fill against a blade heated all over: the burn counts against the
// fill, so a well filled but scorched blade is not full. Without a level there is no mark and the
// fill that travels the whole level is the target.
TEST(HeatMeter, ShowsTheFillLessTheBurnAgainstTheThreshold) {
    auto config = std::make_shared<GameplayConfig>();  // threshold 0.9, burn weight 1
    GameplayConfig::SetInstance(config);
    struct Case {
        float fill, burnt;
        float meter;
        const char* label;
    };
    const Case cases[] = {
        {0.45f, 0.f, 0.45f, "HEAT 45% - TARGET 90%"},
        {0.95f, 0.f, 0.95f, "READY 95% - PRESS GO!"},
        {0.95f, 0.1f, 0.85f, "HEAT 85% - TARGET 90%"},  // the fill alone would say ready
        {1.2f, 0.25f, 0.95f, "TOO HOT! 95%"},           // near burning through
        {1.1f, 0.f, 1.f, "READY 110% - PRESS GO!"},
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
        EXPECT_FALSE(meter->m_mark->Owner().ActiveSelf()) << "no level, no mark";
    }
    GameplayConfig::SetInstance(nullptr);
}

class HeatMeterOnALevel : public KnifeLevel {
protected:
    void SetUp() override {
        KnifeLevel::SetUp();
        engine::SceneObject* o = rt.CreateObject("HeatMeter");
        o->AddComponent<engine::ui::RectTransform>();
        meter = o->AddComponent<HeatMeter>();
        engine::SceneObject* fill = rt.CreateObject("Fill", &o->GetTransform());
        fill->AddComponent<engine::ui::RectTransform>();
        meter->m_fill = fill->AddComponent<engine::ui::Image>();
        meter->m_label = rt.CreateObject("Label", &o->GetTransform())->AddComponent<engine::ui::Text>();
        states()->SetState(GameStates::KNIFE_HEATING);
        rt.Step();
    }
    std::string Label() const { return meter->m_label->m_text; }
    HeatMeter* meter = nullptr;
};

// The test level's trigger sits where an effective fill of 0.58 reaches it: the mark stands there on
// the bar and the label names it, until a sweep over the blade meets it and the meter says READY.
TEST_F(HeatMeterOnALevel, MarksTheLevelsNeedAndSaysReadyOnceItIsMet) {
    const float need = NeededFill(rt, KnifeController::END_OF_LEVEL_TAG, knife->m_tipReach);
    ASSERT_NEAR(need, (9.75f - 1.f - content::KNIFE_REACH) / 14.f, 1e-3f);
    engine::ui::RectTransform* mark = meter->m_mark.Get();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->Owner().ActiveSelf());
    EXPECT_NEAR(mark->m_anchorMin.x, need, 1e-3f);
    EXPECT_EQ(mark->GetTransform().Parent(), &meter->m_fill->GetTransform()) << "the mark rides on the bar";
    EXPECT_EQ(Label(), "HEAT 0% - TARGET 58%");

    Down();
    HeatWell();
    Up();
    ASSERT_GE(knife->EffectiveFill(), need);
    EXPECT_EQ(Label().rfind("READY ", 0), 0u) << Label();
}

// Holding the flame still: the warning comes while the steel is still unburnt, and it comes before
// the flame turns to the burnt red; lifting the finger ends it.
TEST_F(HeatMeterOnALevel, WarnsTooHotBeforeTheSteelBurns) {
    auto* torch = rt.FindObjectOfType<BlowTorchController>();
    Down();
    int warnedAt = -1;
    for (int frame = 0; frame < 240 && warnedAt < 0; ++frame) {
        Frame();
        if (Label().rfind("TOO HOT!", 0) == 0) warnedAt = frame;
    }
    ASSERT_GE(warnedAt, 0) << "never warned: " << Label();
    EXPECT_LT(torch->m_colourLerp, torch->m_burningHeat - 0.5f * torch->m_heatSpeed) << "half a second before the red at least";
    EXPECT_LT(knife->m_burntAmount, 0.01f);
    EXPECT_GT(knife->m_filledAmount, 0.2f) << "holding still has heated the blade";
    Up();
    rt.Step();
    EXPECT_EQ(Label().rfind("HEAT ", 0), 0u) << Label() << " after " << warnedAt << " frames, fill " << knife->m_filledAmount;
}

}  // namespace
