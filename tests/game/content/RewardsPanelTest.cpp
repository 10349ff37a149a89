// The showcase's Rewards panel as a user drives it: looks cycled and won from the prize box, a
// progress reward filled to 100 and taken, XP given, a score round recorded, and all of it still
// there in a new run over the same data folder.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/showcase/ShowcaseScene.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"
#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/ExperienceManager.h"
#include "framework/gameplay/progression/ProgressRewardManager.h"
#include "framework/gameplay/progression/ScoreManager.h"
#include "framework/ui/PopUpCosmeticUnlock.h"
#include "framework/ui/PopUpProgressReward.h"
#include "support/ShowcasePanelRig.h"
#include "support/TempDir.h"

namespace {

using OVGameplay::CosmeticManager;

struct RewardsPanel {
    engine::LogCapture log;
    std::unique_ptr<engine::Runtime> rt;
    int index = -1;

    explicit RewardsPanel(const std::filesystem::path& dataDir) {
        auto opened = testsupport::OpenShowcasePanel("Rewards", dataDir);
        rt = std::move(opened.rt);
        index = opened.index;
    }
    void Press(const std::string& name) {
        engine::SceneObject* o = rt->Find(name + " Button");
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<engine::ui::Button>()->Press();
        rt->Step();
    }
    void Wait(float seconds) { rt->RunFrames(static_cast<int>(seconds * 60.f)); }
    std::string Text(const std::string& name) const {
        engine::SceneObject* o = rt->Find(name);
        return o ? o->GetComponent<engine::ui::Text>()->GetText() : "<missing " + name + ">";
    }
    CosmeticManager& Cosmetics() const { return *CosmeticManager::Instance(); }
    bool Shown(const std::string& look) const {
        engine::SceneObject* o = rt->Find("KnifeLook " + look);
        return o && o->ActiveInHierarchy();
    }
};

TEST(RewardsPanel, LooksProgressXPAndScoresAsAPlayerUsesThem) {
    testsupport::TempDir dir;
    {
        RewardsPanel p(dir.Path());
        ASSERT_GE(p.index, 0);
        EXPECT_EQ(p.Text("LookName"), "Steel");
        EXPECT_TRUE(p.Shown("knife_steel"));

        // Four level ends of progress towards the first look not owned; the last one offers it.
        for (int i = 0; i < 3; ++i) {
            p.Press("+25% progress");
            EXPECT_TRUE(OVGameplay::PopUpProgressReward::IsShowing());
            p.Wait(2.5f);  // still locked: it closes by itself
            EXPECT_FALSE(OVGameplay::PopUpProgressReward::IsShowing()) << i;
        }
        EXPECT_EQ(p.Text("ProgressLine"), "Gilded: 75%");
        p.Press("+25% progress");
        p.Wait(0.5f);
        p.Press("Watch to unlock");
        p.Wait(1.f);
        EXPECT_TRUE(p.Cosmetics().HasUnlockedCosmetic("knife_gold"));
        EXPECT_EQ(p.Text("LookName"), "Gilded");
        EXPECT_TRUE(p.Shown("knife_gold"));
        EXPECT_FALSE(p.Shown("knife_steel"));

        // The prize box: three keys turn, then the next look is won and worn.
        p.Press("Open prize box");
        p.Wait(2.f);
        ASSERT_NE(p.rt->FindObjectOfType<OVGameplay::PopUpCosmeticUnlock>(), nullptr);
        p.Wait(2.5f);
        EXPECT_EQ(p.rt->FindObjectOfType<OVGameplay::PopUpCosmeticUnlock>(), nullptr);
        EXPECT_EQ(p.Cosmetics().GetClientIDOfCurrentCosmetic(), "knife_ember");
        p.Press("\u25B6");
        EXPECT_EQ(p.Text("LookName"), "Steel");
        p.Press("\u25C0");
        EXPECT_EQ(p.Text("LookName"), "Ember");

        p.Press("+400 XP");
        p.Press("+400 XP");
        EXPECT_EQ(OVGameplay::ExperienceManager::Instance()->Level(), 2);
        EXPECT_EQ(p.Text("Level"), "Level 3 ");

        p.Press("+10");
        p.Press("+35");
        p.Press("Game over");
        EXPECT_NE(p.rt->Find("BestTag"), nullptr);  // shown: a new best
        auto label = [&](const char* card, const char* line) {
            return p.rt->Find(std::string("ScoreWidget ") + card)->GetTransform().Find(line)->Owner().GetComponent<engine::ui::Text>()->GetText();
        };
        EXPECT_EQ(label("Game over", "Score"), "45");
        EXPECT_EQ(label("Game over", "Best"), "0");  // the best before this game
        EXPECT_EQ(label("Start", "Best"), "45");
        EXPECT_EQ(label("In game", "Score"), "0");
        EXPECT_EQ(OVGameplay::ScoreManager::Instance()->BestScore(), 45);
        EXPECT_EQ(p.log.Count(engine::LogLevel::Error), 0);
        p.rt->Quit();
    }
    RewardsPanel p(dir.Path());
    EXPECT_EQ(p.Text("LookName"), "Ember");
    EXPECT_TRUE(p.Shown("knife_ember"));
    EXPECT_EQ(OVGameplay::ExperienceManager::Instance()->Level(), 2);
    EXPECT_EQ(OVGameplay::ScoreManager::Instance()->BestScore(), 45);
    EXPECT_FLOAT_EQ(ProgressRewardManager::GetRewardProgressFromClientID("knife_gold"), 100.f);
    EXPECT_EQ(p.log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
