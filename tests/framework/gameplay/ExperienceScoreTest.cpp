/*
 * Checks the progression rules for XP and score by driving components inside a test runtime and
 * reading back levels, events, saved preferences and widget texts. The helpers build objects in a
 * batch, so fields are filled in before the creation hooks run. A gift of XP goes through the
 * manager to the Experience component and out through static events to listeners and the progress
 * widget. A score goes from its manager to a game-over widget, which shows it, records the best
 * and sets it back to 0. Preferences carry state over a relaunch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Ui.h"
#include "framework/core/Orvane.h"
#include "framework/gameplay/progression/ExpData.h"
#include "framework/gameplay/progression/Experience.h"
#include "framework/gameplay/progression/ExperienceManager.h"
#include "framework/gameplay/progression/ExperienceWidget.h"
#include "framework/gameplay/progression/ScoreManager.h"
#include "framework/gameplay/progression/ScoreWidget.h"
#include "support/EconomyRig.h"

namespace {

using OVGameplay::ExpData;
using OVGameplay::Experience;
using OVGameplay::ExperienceManager;
using OVGameplay::ExperienceWidget;
using OVGameplay::ScoreManager;
using OVGameplay::ScoreWidget;

// Rewards count up from 10, so a reported reward tells which entry it came from: {100, 250, 500}
// gets 10, 11 and 12. An empty list gives a table with no levels, not a null pointer.
std::shared_ptr<ExpData> Table(std::vector<int32_t> thresholds) {
    auto data = std::make_shared<ExpData>();
    int32_t reward = 10;
    for (int32_t xp : thresholds) data->levelData.push_back({xp, reward++});
    return data;
}

class XP : public economytest::EconomyRig {
protected:
    // The batch holds back the creation hooks until EndBatch, so the table, the mode and the save
    // flag are in place when the manager starts and, with saving on, reads the stored level and
    // XP. Setting them after EndBatch would be too late for that read. The returned reference
    // belongs to the runtime and ends with it.
    ExperienceManager& Manager(std::shared_ptr<ExpData> table, bool accumulative = true, bool save = false) {
        runtime->BeginBatch();
        engine::SceneObject* o = runtime->CreateObject("Experience");
        auto* xp = o->AddComponent<Experience>();
        xp->m_xpData = std::move(table);
        xp->m_accumulativeXP = accumulative;
        auto* m = o->AddComponent<ExperienceManager>();
        m->m_saveBetweenBoots = save;
        runtime->EndBatch();
        return *m;
    }
    Experience& Plain(std::shared_ptr<ExpData> table, bool accumulative) {
        return *Manager(std::move(table), accumulative).GetExperience();
    }
};

// In accumulative mode XP is a running total: 120 passes 100, so level 1 shows (120 - 100) / (250
// - 100) = 20 / 150. In per-level mode the threshold is taken off at a level up: 120 - 100 leaves
// 20, shown as 20 / 250 = 0.08.
TEST_F(XP, OneLevelPerGiftInBothModes) {
    Experience& acc = Plain(Table({100, 250, 500}), true);
    EXPECT_TRUE(acc.GiveXP(120));
    EXPECT_EQ(acc.Level(), 1);
    EXPECT_EQ(acc.CurrentXP(), 120);
    EXPECT_NEAR(acc.CurrentXPNormalized(), 20.f / 150.f, 1e-6f);
    EXPECT_TRUE(acc.GiveXP(400));  // crosses 250 and 500: one level only
    EXPECT_EQ(acc.Level(), 2);
    EXPECT_EQ(acc.CurrentXP(), 520);

    // acc points into the runtime destroyed here, so it must not be used past this line. The
    // second mode starts on a new rig, with no Experience left over from the first.
    runtime.reset();
    Stop();
    Start();
    Experience& per = Plain(Table({100, 250, 500}), false);
    EXPECT_TRUE(per.GiveXP(120));
    EXPECT_EQ(per.Level(), 1);
    EXPECT_EQ(per.CurrentXP(), 20);
    EXPECT_FLOAT_EQ(per.CurrentXPNormalized(), 0.08f);
    // 20 + 229 = 249 is one short of 250. The single point after it reaches 250, which counts as
    // passed and leaves 0 XP.
    EXPECT_FALSE(per.GiveXP(229));
    EXPECT_TRUE(per.GiveXP(1));  // exactly at the threshold
    EXPECT_EQ(per.CurrentXP(), 0);
}

// The top of the table: the level stays, XP keeps counting, nothing divides by zero.
TEST_F(XP, TheLastLevelKeepsCountingWithoutLevelUps) {
    // The equal thresholds make level 1 zero wide, so a plain (xp - low) / (high - low) would
    // divide 0 by 0. With three entries the highest level is index 2.
    ExperienceManager& m = Manager(Table({100, 100, 300}));
    int levelUps = 0;
    std::vector<float> changes;
    // The events are static and the handlers capture locals by reference. Each local's address is
    // the key for the Remove calls at the end; without those, a later test would call into a dead
    // stack frame.
    ExperienceManager::LevelUp.Add(&levelUps, [&](int32_t, int32_t) { ++levelUps; });
    ExperienceManager::XPChanged.Add(&changes, [&](float v) { changes.push_back(v); });
    m.GiveXP(100);
    EXPECT_EQ(m.Level(), 1);
    // Level 1 spans 100..100: nothing to fill, and it is reached.
    EXPECT_FLOAT_EQ(m.CurrentXPNormalized(), 1.f);
    // A gift of 0 still runs the level check. The total of 100 already meets entry 1's threshold,
    // but one call grants one level at most, so the second level waits for this call.
    m.GiveXP(0);
    EXPECT_EQ(m.Level(), 2);
    for (int i = 0; i < 5; ++i) m.GiveXP(1000);
    EXPECT_EQ(m.Level(), 2);
    EXPECT_EQ(levelUps, 2);
    EXPECT_EQ(m.CurrentXP(), 5100);
    EXPECT_FLOAT_EQ(m.CurrentXPNormalized(), 1.f);
    // 5100 + INT32_MAX does not fit in 32 bits, so the total is held at INT32_MAX instead of
    // wrapping to a negative number.
    m.GiveXP(INT32_MAX);
    EXPECT_EQ(m.CurrentXP(), INT32_MAX);
    for (float v : changes) EXPECT_TRUE(std::isfinite(v));
    ExperienceManager::LevelUp.Remove(&levelUps);
    ExperienceManager::XPChanged.Remove(&changes);
}

// Tables that are empty, hold one entry or start at threshold 0, and XP below zero, must still
// give a finite fraction and a level inside the table. The gift is given twice so that the checks
// also cover the state after a possible first level up.
TEST_F(XP, TablesWithoutRoomStayFinite) {
    const struct {
        const char* name;
        std::vector<int32_t> table;
        bool accumulative;
        int32_t gift;
    } cases[] = {
        {"no table", {}, true, 50},
        {"one level", {100}, true, 50},
        {"a threshold of 0, per level", {0, 10}, false, 0},
        {"negative XP", {100, 200}, true, -50},
    };
    for (const auto& c : cases) {
        Experience& xp = Plain(Table(c.table), c.accumulative);
        xp.GiveXP(c.gift);
        xp.GiveXP(c.gift);
        EXPECT_TRUE(std::isfinite(xp.CurrentXPNormalized())) << c.name;
        // The size is cast to a signed type before 1 is subtracted. For an empty table an unsigned
        // 0 - 1 would wrap to a huge bound; here it is -1, and max lifts it to 0.
        EXPECT_LE(xp.Level(), std::max<int32_t>(0, static_cast<int32_t>(c.table.size()) - 1)) << c.name;
        // Destroy takes effect at the end of a frame, so the Step is needed to remove the object
        // before the next case makes its own Experience.
        runtime->Destroy(&xp.Owner());
        runtime->Step();
    }
}

// 50 XP stays under 100 and raises the progress event alone. 50 + 60 = 110 reaches level 1, so the
// level event comes first, with reward 11 from entry 1, the level arrived at, and not 10 from the
// entry whose threshold was passed.
TEST_F(XP, LevelUpComesBeforeTheProgressChange) {
    ExperienceManager& m = Manager(Table({100, 250, 500}));
    std::vector<std::string> events;
    ExperienceManager::LevelUp.Add(&events, [&](int32_t level, int32_t reward) {
        events.push_back("level " + std::to_string(level) + " reward " + std::to_string(reward));
    });
    ExperienceManager::XPChanged.Add(&events, [&](float) { events.push_back("xp"); });
    m.GiveXP(50);
    m.GiveXP(60);
    EXPECT_EQ(events, (std::vector<std::string>{"xp", "level 1 reward 11", "xp"}));
    ExperienceManager::LevelUp.Remove(&events);
    ExperienceManager::XPChanged.Remove(&events);
}

// 300 XP passes both 100 and 250 but gives one level, so level 1 with 300 XP is what gets stored.
// Loading restores that pair as it is and does not grant the owed level by itself. The last launch
// has saving off and starts from 0 although earlier launches stored a level.
TEST_F(XP, SavedLevelAndXPAcrossRestarts) {
    Manager(Table({100, 250, 500}), true, true).GiveXP(300);
    Relaunch();
    ExperienceManager& again = Manager(Table({100, 250, 500}), true, true);
    EXPECT_EQ(again.Level(), 1);
    EXPECT_EQ(again.CurrentXP(), 300);
    again.GiveXP(0);  // the level still owed to the 300
    Relaunch();
    EXPECT_EQ(Manager(Table({100, 250, 500}), true, true).Level(), 2);
    Relaunch();
    ExperienceManager& unsaved = Manager(Table({100, 250, 500}), true, false);
    EXPECT_EQ(unsaved.Level(), 0);
    EXPECT_EQ(unsaved.CurrentXP(), 0);
}

// An update shortened the table to two levels while the player was at level 4.
TEST_F(XP, ASavedLevelBeyondTheTableStartsAtItsLastLevel) {
    Orvane::SetInt(ExperienceManager::KEY_LEVEL, 4);
    Orvane::SetInt(ExperienceManager::KEY_XP, 900);
    // The capture starts before the manager is made, because the stored level is read and the
    // warning logged during creation. A table of two entries ends at index 1, so level 4 becomes 1
    // while the XP stays at 900.
    engine::LogCapture logs;
    ExperienceManager& m = Manager(Table({100, 250}), true, true);
    EXPECT_EQ(m.Level(), 1);
    EXPECT_EQ(m.CurrentXP(), 900);
    EXPECT_FLOAT_EQ(m.CurrentXPNormalized(), 1.f);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "outside the table"));
}

// The reward may be left out, as in the second entry, but nextLevelXP is required and must be a
// whole number that fits int32_t. 4294967296 is 2 to the 32nd, which would turn into 0 if cut to
// 32 bits. One bad entry rejects the whole table.
TEST_F(XP, TheTableIsReadFromJson) {
    auto table = ExpData::FromJsonText(R"({"levelData": [{"nextLevelXP": 100, "reward": 5}, {"nextLevelXP": 250}]})");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->levelData.size(), 2u);
    EXPECT_EQ(table->levelData[0].reward, 5);
    EXPECT_EQ(table->levelData[1].nextLevelXP, 250);
    engine::LogCapture logs;
    for (const char* bad : {"", "[]", R"({"levelData": [{"reward": 1}]})", R"({"levelData": [{"nextLevelXP": 1.5}]})",
                            R"({"levelData": [{"nextLevelXP": 4294967296}]})"})
        EXPECT_EQ(ExpData::FromJsonText(bad), nullptr) << bad;
}

TEST_F(XP, TheBarEasesUpAndDropsAtOnce) {
    Manager(Table({100, 250, 500}), false);
    runtime->BeginBatch();
    engine::SceneObject* o = runtime->CreateObject("Bar");
    auto* bar = o->AddComponent<engine::ui::Image>();
    auto* label = o->AddComponent<engine::ui::Text>();
    auto* widget = o->AddComponent<ExperienceWidget>();
    // Set before EndBatch because the widget writes its first text as it comes up: the label is
    // checked with no frame run in between. The level shown is one more than Level(), so level 0
    // reads as 1.
    widget->m_progressImage = engine::Ref<engine::ui::Image>(bar);
    widget->m_levelText = engine::Ref<engine::ui::Text>(label);
    widget->m_prefix = "Lv";
    runtime->EndBatch();
    EXPECT_EQ(label->GetText(), "Lv 1 ");

    // With false the bar is placed at once, with true it eases. A step covers a quarter of the
    // distance left: 0.2 + 0.6 / 4 = 0.35, then 0.35 + 0.45 / 4 = 0.4625.
    widget->SetValue(0.2f, false);
    widget->SetValue(0.8f, true);
    std::vector<float> shown;
    // Quarter steps alone would still leave 0.6 * 0.75^12, about 0.019, after twelve rounds. The
    // widget lands exactly on the target at the twelfth, which lets this comparison of floats end
    // the loop; the cap of 50 ends it if that landing is ever lost.
    while (widget->FollowValue() != widget->Value() && shown.size() < 50) {
        widget->Step();
        shown.push_back(widget->FollowValue());
    }
    ASSERT_GE(shown.size(), 3u);
    EXPECT_NEAR(shown[0], 0.35f, 1e-6f);
    EXPECT_NEAR(shown[1], 0.4625f, 1e-6f);
    EXPECT_EQ(shown.size(), 12u);
    EXPECT_FLOAT_EQ(bar->m_fillAmount, 0.8f);
    // A lower target is taken in one step even though easing is asked for.
    widget->SetValue(0.1f, true);
    widget->Step();
    EXPECT_FLOAT_EQ(bar->m_fillAmount, 0.1f);

    // It runs on real time: a stopped game clock does not stop it.
    engine::Time::SetTimeScale(0.f);
    widget->SetValue(0.9f, true);
    for (int i = 0; i < 60; ++i) runtime->StepFor(0.05f);
    // The time scale is static state, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1.f);
    EXPECT_FLOAT_EQ(bar->m_fillAmount, 0.9f);

    ExperienceManager::Instance()->GiveXP(100);  // level up: texts refresh
    EXPECT_EQ(label->GetText(), "Lv 2 ");
}

class Score : public economytest::EconomyRig {
protected:
    // Looked up on each call instead of being stored, so a test can go on using it after Relaunch.
    ScoreManager& Manager() { return *ScoreManager::Instance(); }
    struct Screen {
        ScoreWidget* widget;
        engine::ui::Text* score;
        engine::ui::Text* best;
        engine::ui::Text* session;
        engine::SceneObject* bestTag;
        engine::SceneObject* dailyTag;
        engine::SceneObject* hiddenOnBest;
        engine::SceneObject* hiddenOnSessionBest;
    };
    // A GAMEOVER widget records the score as it is displayed, so the score has to be set before
    // this call, as Play does. The returned pointers own nothing and last as long as the runtime's
    // objects.
    Screen Widget(ScoreWidget::TYPE where) {
        runtime->BeginBatch();
        Screen s{};
        engine::SceneObject* o = runtime->CreateObject("ScoreWidget");
        auto label = [&](const char* name) {
            return runtime->CreateObject(name, &o->GetTransform())->AddComponent<engine::ui::Text>();
        };
        s.score = label("Score");
        s.best = label("Best");
        s.session = label("Session");
        s.bestTag = runtime->CreateObject("BestTag", &o->GetTransform());
        s.dailyTag = runtime->CreateObject("DailyTag", &o->GetTransform());
        s.hiddenOnBest = runtime->CreateObject("HiddenOnBest", &o->GetTransform());
        s.hiddenOnSessionBest = runtime->CreateObject("HiddenOnSessionBest", &o->GetTransform());
        s.widget = o->AddComponent<ScoreWidget>();
        s.widget->m_where = where;
        s.widget->m_suffix = " pts";
        s.widget->m_score = engine::Ref<engine::ui::Text>(s.score);
        s.widget->m_bestScore = engine::Ref<engine::ui::Text>(s.best);
        s.widget->m_sessionBestScore = engine::Ref<engine::ui::Text>(s.session);
        s.widget->m_bestTag = engine::Ref<engine::SceneObject>(s.bestTag);
        s.widget->m_dailyBestTag = engine::Ref<engine::SceneObject>(s.dailyTag);
        s.widget->m_toDisableOnBest = {engine::Ref<engine::SceneObject>(s.hiddenOnBest)};
        s.widget->m_toDisableOnSessionBest = {engine::Ref<engine::SceneObject>(s.hiddenOnSessionBest)};
        runtime->EndBatch();
        runtime->Step();
        return s;
    }
    // A game of `score` ending on a game-over screen.
    Screen Play(int32_t score) {
        Manager().SetScore(score);
        return Widget(ScoreWidget::TYPE::GAMEOVER);
    }
};

// The stored key is "bestScore" plus the placement name, so the text of the default placement is
// part of the saved data, and changing it would cut players off from their bests. ChangePlacement
// zeroes the running score, so the 30 is not added on top of the 70.
TEST_F(Score, BestScoresPerPlacementAcrossRestarts) {
    EXPECT_EQ(Manager().Placement(), "Detaulf");
    EXPECT_EQ(Manager().BestScore(), 0);
    Manager().AddScore(70);
    Manager().UpdateScores();
    Manager().ChangePlacement("hard");
    Manager().AddScore(30);
    Manager().UpdateScores();
    EXPECT_EQ(prefs->GetInt("bestScoreDetaulf"), 70);
    EXPECT_EQ(prefs->GetInt("bestScorehard"), 30);
    Relaunch();
    EXPECT_EQ(Manager().BestScore(), 70);
    EXPECT_EQ(Manager().BestSessionScore(), 0);  // the run's best is memory only
    EXPECT_EQ(Manager().GetBestScore("hard"), 30);
    EXPECT_EQ(Manager().GetBestScore("easy"), 0);
}

// A record needs a strictly greater score: 100 against 100 is no new best, yet it beats the run's
// 90. A new best outranks a run best: 120 beats both, but only the best tag shows, and both groups
// of objects are hidden. The two Shown columns tell whether the object is still active.
TEST_F(Score, GameOverCases) {
    const struct {
        const char* name;
        int32_t best, session, score;
        bool bestTag, dailyTag, hiddenOnBestShown, hiddenOnSessionShown;
        int32_t bestAfter, sessionAfter;
    } cases[] = {
        {"new best", 100, 90, 120, true, false, false, false, 120, 120},
        {"new run best only", 100, 90, 95, false, true, true, false, 100, 95},
        {"equal to the best is no record", 100, 90, 100, false, true, true, false, 100, 100},
        {"nothing new", 100, 90, 50, false, false, true, true, 100, 90},
    };
    for (const auto& c : cases) {
        ScoreManager& m = Manager();
        m.ChangePlacement(c.name);
        prefs->SetInt(std::string("bestScore") + c.name, c.best);
        // The detour through another placement makes the manager enter this one again after the
        // stored best was written.
        m.ChangePlacement("other");
        m.SetScore(c.session);
        m.UpdateScores();  // the run's best so far, in the other placement...
        m.ChangePlacement(c.name);
        m.SetScore(c.session);
        m.UpdateScores();  // ...and in this one
        Screen s = Play(c.score);
        EXPECT_EQ(s.bestTag->ActiveSelf(), c.bestTag) << c.name;
        EXPECT_EQ(s.dailyTag->ActiveSelf(), c.dailyTag) << c.name;
        EXPECT_EQ(s.hiddenOnBest->ActiveSelf(), c.hiddenOnBestShown) << c.name;
        EXPECT_EQ(s.hiddenOnSessionBest->ActiveSelf(), c.hiddenOnSessionShown) << c.name;
        EXPECT_EQ(s.score->GetText(), std::to_string(c.score) + " pts") << c.name;
        EXPECT_EQ(s.best->GetText(), std::to_string(c.best) + " pts") << c.name;  // from before recording
        EXPECT_EQ(m.BestScore(), c.bestAfter) << c.name;
        // The second case expects 95 here although the first reached 120, so a run's best must not
        // carry over from one placement to another.
        EXPECT_EQ(m.BestSessionScore(), c.sessionAfter) << c.name;
        EXPECT_EQ(m.Score(), 0) << c.name;
    }
}

// Each display of a game-over widget records: enabled again, it finds the score already at 0, so
// it shows 0 against the new best and changes nothing.
TEST_F(Score, ReEnablingAGameOverWidgetRecordsAgainAndChangesNothing) {
    Screen over = Play(120);
    EXPECT_EQ(over.score->GetText(), "120 pts");
    EXPECT_EQ(over.best->GetText(), "0 pts");
    EXPECT_TRUE(over.bestTag->ActiveSelf());
    over.widget->Owner().SetActive(false);
    over.widget->Owner().SetActive(true);
    EXPECT_EQ(over.score->GetText(), "0 pts");
    EXPECT_EQ(over.best->GetText(), "120 pts");
    EXPECT_EQ(over.session->GetText(), "120 pts");
    EXPECT_FALSE(over.bestTag->ActiveSelf());
    EXPECT_FALSE(over.dailyTag->ActiveSelf());
    EXPECT_EQ(Manager().BestScore(), 120);
    EXPECT_EQ(Manager().BestSessionScore(), 120);
    EXPECT_EQ(prefs->GetInt("bestScoreDetaulf"), 120);

    Screen next = Play(40);  // the next game
    EXPECT_EQ(next.score->GetText(), "40 pts");
    EXPECT_EQ(next.best->GetText(), "120 pts");
    EXPECT_FALSE(next.bestTag->ActiveSelf());
}

TEST_F(Score, EventsAndPlacements) {
    ScoreManager& m = Manager();
    Screen game = Widget(ScoreWidget::TYPE::GAME);
    std::vector<int32_t> scores;
    int placements = 0;
    ScoreManager::ScoreChanged.Add(&scores, [&](int32_t v) { scores.push_back(v); });
    ScoreManager::PlacementChanged.Add(&placements, [&] { ++placements; });
    // The two calls at 0 give one notification between them, and setting 15 again gives none. 15 +
    // INT32_MAX would overflow, so the score stops at INT32_MAX, and the live widget shows it with
    // no frame run.
    m.SetScore(0);
    m.AddScore(0);
    m.AddScore(15);
    m.SetScore(15);
    m.AddScore(INT32_MAX);
    EXPECT_EQ(scores, (std::vector<int32_t>{0, 15, INT32_MAX}));
    EXPECT_EQ(game.score->GetText(), std::to_string(INT32_MAX) + " pts");
    // Choosing the placement already in use is ignored. A real change raises one event and zeroes
    // the score.
    m.ChangePlacement(ScoreManager::DEFAULT);
    EXPECT_EQ(placements, 0);
    m.ChangePlacement("hard");
    EXPECT_EQ(placements, 1);
    EXPECT_EQ(m.Score(), 0);
    ScoreManager::ScoreChanged.Remove(&scores);
    ScoreManager::PlacementChanged.Remove(&placements);
}

}  // namespace
