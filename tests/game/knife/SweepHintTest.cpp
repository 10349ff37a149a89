// The first levels' sweep hint, as a newcomer meets it on the real game screen.
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/Orvane.h"
#include "framework/core/SaveDataManager.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "game/flow/ProjectSaveDataInterface.h"
#include "game/knife/AutoplayBot.h"
#include "game/knife/SweepHint.h"
#include "support/ContentRig.h"
#include "support/TempDir.h"

namespace {

// The game in a data folder, on the game screen of the level its progress stands at.
struct Game {
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<AutoplayBot> screens;
    explicit Game(const std::filesystem::path& data) : rt(testsupport::MakeContentRuntime(data)) {
        rt->GetInput().SetScreenSize(540, 960);
        content::StartGame(*rt);
        screens = std::make_unique<AutoplayBot>(*rt, 1.f, 1);
        EXPECT_TRUE(screens->WaitForScreen("StartScreen", 600) && screens->TapButton("PLAY Button") &&
                    screens->WaitForScreen("GameScreen", 600));
    }
    ~Game() { rt->Quit(); }
    SweepHint* Hint() { return rt->FindObjectOfType<SweepHint>(); }
    float Shown() {
        SweepHint* hint = Hint();
        return hint && hint->m_group.Get() ? hint->m_group->m_alpha : 0.f;
    }
    // Whether the hand shows at some point in the next second and a half.
    bool HandShows() {
        bool shown = false;
        for (int i = 0; i < 90; ++i) {
            rt->Step();
            shown = shown || Shown() > 0.5f;
        }
        return shown;
    }
    // One touch, dragging by these steps in shares of the screen width, 40 frames each.
    void Touch(std::initializer_list<glm::vec2> legs) {
        glm::vec2 finger(270.f, 500.f);
        rt->GetInput().PointerDown(0, finger);
        rt->Step();
        for (glm::vec2 leg : legs)
            for (int i = 0; i < 40; ++i) {
                finger += leg * 540.f / 40.f;
                rt->GetInput().PointerMove(0, finger);
                rt->Step();
                EXPECT_EQ(Shown(), 0.f) << "the hand shows under the finger";
            }
        rt->GetInput().PointerUp(0, finger);
        rt->Step();
    }
};

void SaveLevel(const std::filesystem::path& data, int level) {
    engine::PreferenceStore prefs(data);
    ProjectSaveDataInterface buckets;
    OVCore::SaveData::SaveDataManager store(&prefs);
    store.Initialise(&buckets);
    store.SetInt(OVGameplay::GameProgressManager::KEY_LEVEL, level);
    store.Save();
}

}  // namespace

// The hand shows on the first level until the player sweeps: a scrub along one line is no sweep, and
// the hand comes back when the finger lifts; rows along the blade are, and the hand is gone for good,
// also after a restart on the second level.
TEST(SweepHint, ShowsOnTheFirstLevelsUntilThePlayerHasSweptOnce) {
    testsupport::TempDir dir;
    {
        Game game(dir.Path());
        EXPECT_TRUE(game.HandShows());
        game.Touch({{-0.3f, 0.f}, {0.6f, 0.f}, {-0.6f, 0.f}});
        EXPECT_FALSE(SweepHint::SweptOnce());
        EXPECT_TRUE(game.HandShows()) << "a scrub along one line is no sweep";
        game.Touch({{-0.35f, 0.f}, {0.f, -0.08f}, {0.75f, 0.f}, {0.f, -0.08f}, {-0.75f, 0.f}});
        EXPECT_TRUE(SweepHint::SweptOnce());
        EXPECT_FALSE(game.HandShows());
    }
    SaveLevel(dir.Path(), 1);
    Game second(dir.Path());
    ASSERT_EQ(OVGameplay::GameProgressManager::CurrentLevel(), 1);
    EXPECT_TRUE(SweepHint::SweptOnce()) << "kept in the save store";
    EXPECT_FALSE(second.HandShows());
}

// Only the first two levels teach: a player who starts on the third without ever sweeping sees no hand.
TEST(SweepHint, StaysAwayFromLaterLevels) {
    for (int level : {1, 2}) {
        SCOPED_TRACE("level index " + std::to_string(level));
        testsupport::TempDir dir;
        SaveLevel(dir.Path(), level);
        Game game(dir.Path());
        EXPECT_EQ(game.HandShows(), level < SweepHint::HINT_LEVELS);
    }
}

// The demonstration drags back and forth in rows, row by row up the screen, and is lifted for a
// moment between cycles.
TEST(SweepHint, TheHandDragsInRows) {
    std::set<int> rows;
    int turns = 0;
    float lastDx = 0.f, lo = 1e9f, hi = -1e9f;
    glm::vec2 last = SweepHint::HandAt(0.f);
    for (int i = 1; i <= 400; ++i) {
        float alpha = 0.f;
        const glm::vec2 at = SweepHint::HandAt(SweepHint::CYCLE_SECONDS * 0.8f * static_cast<float>(i) / 400.f, &alpha);
        EXPECT_GE(at.y, last.y - 1e-3f) << "never back down";
        const float dx = at.x - last.x;
        if (std::abs(dx) > 1e-3f && std::abs(at.y - last.y) < 1e-3f) {
            if (lastDx != 0.f && (dx > 0.f) != (lastDx > 0.f)) ++turns;
            lastDx = dx;
            rows.insert(static_cast<int>(std::lround(at.y)));
        }
        lo = std::min(lo, at.x);
        hi = std::max(hi, at.x);
        last = at;
    }
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(turns, 2);
    EXPECT_GT(hi - lo, 400.f);
    float alpha = 1.f;
    SweepHint::HandAt(SweepHint::CYCLE_SECONDS * 0.9f, &alpha);
    EXPECT_EQ(alpha, 0.f) << "lifted between demonstrations";
}
