// What the end screens say and keep: the message by how the level ended, the heat and track figures,
// the best share of each level's track in the save store; the screen's delayed fade-in; and what is
// drawn on the frame the level ends.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Orvane.h"
#include "framework/ui/ScreenManager.h"
#include "game/flow/GameScreens.h"
#include "game/flow/ProjectSaveDataInterface.h"
#include "game/flow/ScreenReveal.h"
#include "game/knife/AutoplayBot.h"
#include "game/knife/EndOfLevelReport.h"
#include "game/knife/KnifeController.h"
#include "support/ContentRig.h"
#include "support/SaveStoreFixture.h"

namespace {

// The track figure is the share of the way to the finish line (a knife stopped at 92 % of the way on
// a level whose line is at half its length read 46 % before); a burnt blade's game over is titled for
// the burn and shows the heat that was put in.
TEST(EndOfLevelReport, SaysWhyTheLevelEndedAndHowFarItGot) {
    struct Case {
        const char* name;
        KnifeReport report;  // fill, burnt, travel, effective fill, travelled, burnt knife, to finish
        bool complete;
        float best;
        const char* title;
        const char* message;  // a part of it
        const char* stats;
    } cases[] = {
        {"complete", {1.2f, 0.f, 1.f, 1.2f, 0.7f, false, 1.f}, true, 1.f, "", "clean strike", "HEAT 120%   TRACK 100%   BEST 100%"},
        {"burnt", {0.9f, 0.4f, 0.f, 0.1f, 0.f, true, 0.f}, false, 0.6f, "BURNT THROUGH!", "Burnt through",
         "HEAT 90%   TRACK 0%   BEST 60%"},
        {"cold", {0.46f, 0.f, 0.46f, 0.46f, 0.46f, false, 0.92f}, false, 0.92f, "", "stopped 92% of the way to the finish",
         "HEAT 46%   TRACK 92%   BEST 92%"},
        {"burn outweighs", {0.1f, 0.2f, 0.1f, -0.1f, 0.1f, false, 0.2f}, false, 0.2f, "", "Not hot enough",
         "HEAT 0%   TRACK 20%   BEST 20%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EndOfLevelReport::Title(c.report, c.complete), c.title) << c.name;
        EXPECT_NE(EndOfLevelReport::Message(c.report, c.complete).find(c.message), std::string::npos) << c.name;
        EXPECT_EQ(EndOfLevelReport::Stats(c.report, c.complete, c.best), c.stats) << c.name;
    }
}

// The game-over screen as built: a burnt blade's panel is titled for the burn and counts the heat put
// in; a cold one keeps the screen's own title.
TEST(EndOfLevelReport, TheGameOverPanelIsTitledForABurn) {
    for (bool burnt : {true, false}) {
        SCOPED_TRACE(burnt ? "burnt" : "cold");
        auto owned = testsupport::MakeContentRuntime();
        engine::Runtime& rt = *owned;
        rt.LoadSceneAsync(content::GAME_SCENE, engine::LoadSceneMode::Single);
        rt.RunFrames(3);
        auto* knife = rt.FindObjectOfType<KnifeController>();
        ASSERT_NE(knife, nullptr);
        knife->SetEnabled(false);  // the measurements below stand
        knife->m_filledAmount = 0.8f;
        knife->m_burntAmount = burnt ? 0.35f : 0.f;
        knife->m_burnt = burnt;
        engine::SceneObject* screen = rt.Instantiate("Prefabs/Screens/GameOverScreen");
        ASSERT_NE(screen, nullptr);
        auto* report = screen->GetComponent<EndOfLevelReport>();
        ASSERT_TRUE(report && report->m_title.Get() && report->m_stats.Get());
        EXPECT_EQ(report->m_title->m_text, burnt ? "BURNT THROUGH!" : "OUT OF STEAM");
        EXPECT_EQ(report->m_stats->m_text.rfind("HEAT 80%", 0), 0u) << report->m_stats->m_text;
    }
}

// Runs the records against a store on disk that is built with the game's own buckets, so a saved
// record can be read back by a second store.
class KnifeRecords : public testsupport::SaveStoreFixture {
protected:
    // The game's own buckets, the records among them.
    class Project : public OVCore::SaveData::SaveDataManager::IDelegate {
    public:
        void CreateProjectBuckets(std::vector<std::unique_ptr<OVCore::SaveData::BucketBase>>& buckets) override {
            ProjectSaveDataInterface().CreateProjectBuckets(buckets);
        }
    };
    // Also called by the test itself to act as a restart. It uses the same directory each time, so
    // the new store reads what the last one saved. The store is given a pointer to the
    // preferences, which must therefore be made first.
    void SetUp() override {
        prefs = std::make_unique<engine::PreferenceStore>(dir.Path());
        store = std::make_unique<OVCore::SaveData::SaveDataManager>(prefs.get());
        store->Initialise(&project);
        OVCore::ServiceHub::InitialiseCoreServiceHub(store.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    Project project;
};

TEST_F(KnifeRecords, KeepsTheBestShareOfEachLevelAndSurvivesARestart) {
    // The first run of a level becomes its record. After that the larger share wins: 0.3 leaves
    // 0.4 in place, 0.7 replaces it.
    EXPECT_FLOAT_EQ(EndOfLevelReport::RecordBest(2, 0.4f), 0.4f);
    EXPECT_FLOAT_EQ(EndOfLevelReport::RecordBest(2, 0.3f), 0.4f) << "a worse run keeps the record";
    EXPECT_FLOAT_EQ(EndOfLevelReport::RecordBest(3, 0.2f), 0.2f) << "each level its own";
    EXPECT_FLOAT_EQ(EndOfLevelReport::RecordBest(2, 0.7f), 0.7f);
    // The records must be saved before the store goes. The hub is then cleared first and the
    // preferences last, because each of them points to the one after it.
    Orvane::Save();
    OVCore::ServiceHub::Reset();
    store.reset();
    prefs.reset();
    SetUp();
    // Records are kept under the level number as text. The default of 0 would show up here if
    // nothing had been read back.
    EXPECT_FLOAT_EQ(Orvane::GetFloat(BucketKnifeRecords::KEY_BEST_TRACK_SHARE, 0.f, "2"), 0.7f);
    EXPECT_FLOAT_EQ(EndOfLevelReport::RecordBest(3, 0.1f), 0.2f);
    OVCore::ServiceHub::Reset();
    // With the hub empty there is no old record to compare with, so the run's own 0.1 comes back
    // and not the stored 0.2.
    EXPECT_FLOAT_EQ(EndOfLevelReport::RecordBest(3, 0.1f), 0.1f) << "without a store nothing is kept";
}

TEST(ScreenReveal, HidesAndBlocksTheScreenThenFadesItInOnRealTime) {
    engine::Runtime rt;
    engine::SceneObject* screen = rt.CreateObject("Screen");
    auto* reveal = screen->AddComponent<ScreenReveal>();
    reveal->m_delay = 0.5f;
    reveal->m_fade = 0.25f;
    // The first step is enough for the screen to be hidden and its canvas group to be there.
    rt.Step();
    auto* group = screen->GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->m_alpha, 0.f);
    EXPECT_FALSE(group->m_blocksRaycasts);
    engine::Time::SetTimeScale(0.f);  // a paused clock does not hold it back
    rt.RunFrames(36);                 // 0.6 s
    // At 0.6 s the 0.5 s delay is over and the fade is (0.6 - 0.5) / 0.25 = 0.4 of the way, so
    // alpha lies strictly between its ends.
    EXPECT_GT(group->m_alpha, 0.f);
    EXPECT_LT(group->m_alpha, 1.f);
    EXPECT_FALSE(group->m_interactable) << "no taps while it fades in";
    // 48 frames in all make 0.8 s, past the 0.5 + 0.25 = 0.75 s at which the fade ends. Only now
    // may the screen take input.
    rt.RunFrames(12);
    EXPECT_EQ(group->m_alpha, 1.f);
    EXPECT_TRUE(group->m_blocksRaycasts && group->m_interactable);
    EXPECT_TRUE(reveal->Revealed());
    // There is no fixture here to restore the global time scale, so the test does it itself.
    engine::Time::SetTimeScale(1.f);
}

// Looks at every frame as it is rendered: the first one with an end screen on the stack, whether
// anything of that screen was drawn, and whether its report was written by then.
class EndScreenWatch : public engine::RuntimeSystem {
public:
    struct Seen {
        bool complete = false;
        int drawn = 0;           // graphics of the end screen drawn with any opacity
        std::string stats;       // the report's figures as drawn
    };
    std::vector<Seen> firstFrames;  // one per end screen

    void Render(engine::Runtime& rt) override {
        auto* screens = OVUserInterface::ScreenManager::InstanceIfExists();
        OVUserInterface::Screen* top = screens ? screens->GetCurrentScreen() : nullptr;
        const bool complete = top && engine::ComponentCast<LevelCompleteScreen>(top);
        const bool over = top && engine::ComponentCast<GameOverScreen>(top);
        if (!complete && !over) {
            m_last = nullptr;
            return;
        }
        if (top == m_last) return;
        m_last = top;
        Seen seen;
        seen.complete = complete;
        for (const engine::ui::CanvasDrawList& list : engine::ui::CollectDrawList(rt))
            for (const engine::ui::DrawCommand& cmd : list.commands)
                if (cmd.color.a > 0.f && Under(cmd.graphic->Owner(), top->Owner())) ++seen.drawn;
        if (auto* report = top->GetComponent<EndOfLevelReport>())
            if (engine::ui::Text* stats = report->m_stats.Get()) seen.stats = stats->GetText();
        firstFrames.push_back(seen);
    }

private:
    static bool Under(const engine::SceneObject& object, const engine::SceneObject& root) {
        for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
            if (&t->Owner() == &root) return true;
        return false;
    }
    const OVUserInterface::Screen* m_last = nullptr;
};

// The knife stabs the target or stops, and the end screen is put up in that very frame: it must be
// hidden and already filled in when that frame is drawn, not a frame later.
TEST(EndScreens, TheFrameALevelEndsDrawsNoPanelThatIsNotSetUp) {
    auto owned = testsupport::MakeContentRuntime();
    engine::Runtime& rt = *owned;
    rt.GetInput().SetScreenSize(540, 960);
    auto* watch = rt.AddSystem<EndScreenWatch>();
    rt.LoadSceneAsync(content::GAME_SCENE, engine::LoadSceneMode::Single);
    rt.RunFrames(3);
    // A bot that heats well clears its levels; one that lingers burns the knife.
    for (float skill : {1.f, 0.f}) {
        AutoplayBot bot(rt, skill, 7);
        ASSERT_TRUE(bot.PlayLevel()) << "skill " << skill;
    }
    ASSERT_EQ(watch->firstFrames.size(), 2u);
    EXPECT_TRUE(watch->firstFrames[0].complete);
    EXPECT_FALSE(watch->firstFrames[1].complete);
    for (const EndScreenWatch::Seen& seen : watch->firstFrames) {
        SCOPED_TRACE(seen.complete ? "level complete" : "game over");
        EXPECT_EQ(seen.drawn, 0) << "the panel showed before its fade-in";
        EXPECT_NE(seen.stats.find("HEAT"), std::string::npos) << "the report was not written yet: '" << seen.stats << "'";
    }
}

}  // namespace

// The knife stands in the middle of the end shot. In a landscape window the card, its button and the
// coins stand in the right half beside it; in a portrait one they stay centred below it.
TEST(EndScreens, TheCardStandsBesideTheKnifeInALandscapeWindow) {
    struct Case {
        glm::ivec2 size;
        bool aside;
    } cases[] = {{{540, 960}, false}, {{1080, 1920}, false}, {{1280, 720}, true}, {{1920, 1080}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y));
        auto owned = testsupport::MakeContentRuntime();
        engine::Runtime& rt = *owned;
        rt.GetInput().SetScreenSize(c.size.x, c.size.y);
        rt.LoadSceneAsync(content::GAME_SCENE, engine::LoadSceneMode::Single);
        rt.RunFrames(3);
        OVUserInterface::Screen* screen = OVUserInterface::ScreenManager::Instance()->PushScreen("Prefabs/Screens/LevelCompleteScreen", false);
        ASSERT_NE(screen, nullptr);
        rt.RunFrames(2);
        engine::ui::ApplyLayout(rt);
        const float middle = static_cast<float>(c.size.x) * 0.5f;
        for (const char* name : {"Panel", "NEXT Button"}) {
            engine::Transform* t = screen->GetTransform().Find(name);
            ASSERT_NE(t, nullptr) << name;
            const engine::ui::Rect r = t->Owner().GetComponent<engine::ui::RectTransform>()->ScreenRect();
            if (c.aside) EXPECT_GT(r.x, middle) << name << " covers the middle";
            else EXPECT_NEAR(r.x + r.width * 0.5f, middle, 2.f) << name << " left the middle";
        }
    }
}
