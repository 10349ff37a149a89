// The first level as a newcomer plays it: whatever plain way the finger heats the blade, it wins.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "framework/ui/ScreenManager.h"
#include "game/flow/GameScreens.h"
#include "game/knife/AutoplayBot.h"
#include "game/knife/KnifeReport.h"
#include "support/ContentRig.h"
#include "support/TempDir.h"

namespace {

// A finger's plain patterns, in frames at 60 per second; `at(frame)` is the finger's offset from where
// it went down, in shares of the screen width.
struct Pattern {
    const char* name;
    int frames;
    std::function<glm::vec2(int)> at;
};

constexpr float PI = 3.14159265f;

const Pattern PATTERNS[] = {
    {"holding still", 150, [](int) { return glm::vec2(0.f); }},
    // Back and forth along one line, about a second each way.
    {"scrubbing one line", 240, [](int f) { return glm::vec2(0.2f * std::sin(static_cast<float>(f) * 2.f * PI / 120.f), 0.f); }},
    // Small circles on the spot, one a second.
    {"circling in place", 240,
     [](int f) {
         const float a = static_cast<float>(f) * 2.f * PI / 60.f;
         return glm::vec2(0.06f * std::cos(a) - 0.06f, 0.06f * std::sin(a));
     }},
};

struct Played {
    bool complete = false;
    std::string praise;  // the last flavour text the game screen played
    KnifeReport report;
};

Played PlayFirstLevel(const Pattern& pattern, glm::ivec2 screen) {
    testsupport::TempDir dir;
    auto owned = testsupport::MakeContentRuntime(dir.Path());
    engine::Runtime& rt = *owned;
    rt.GetInput().SetScreenSize(screen.x, screen.y);
    content::StartGame(rt);
    AutoplayBot screens(rt, 1.f, 1);  // only for waiting and tapping buttons
    Played played;
    if (!screens.WaitForScreen("StartScreen", 600) || !screens.TapButton("PLAY Button") ||
        !screens.WaitForScreen("GameScreen", 600)) {
        ADD_FAILURE() << "level 1 did not start";
        return played;
    }
    auto& input = rt.GetInput();
    const float width = static_cast<float>(screen.x);
    const glm::vec2 down(0.5f * width, 0.5f * static_cast<float>(screen.y));
    input.PointerDown(0, down);
    rt.Step();
    for (int f = 0; f < pattern.frames; ++f) {
        input.PointerMove(0, down + pattern.at(f) * width);
        rt.Step();
    }
    input.PointerUp(0, down + pattern.at(pattern.frames) * width);
    rt.Step();
    played.report = KnifeReport::Read(rt);
    if (!screens.TapButton("GO! Button")) {
        ADD_FAILURE() << "no GO! button";
        return played;
    }
    for (int i = 0; i < 1200; ++i) {
        OVUserInterface::Screen* s = OVUserInterface::ScreenManager::Instance()->GetCurrentScreen();
        if (engine::ComponentCast<LevelCompleteScreen>(s)) {
            played.complete = true;
            break;
        }
        if (engine::ComponentCast<GameOverScreen>(s)) break;
        if (auto* game = engine::ComponentCast<GameScreen>(s); game && !game->LastFlavourText().empty()) played.praise = game->LastFlavourText();
        rt.Step();
    }
    return played;
}

}  // namespace

// Holding the flame still spreads its heat and fills the meter; a scrub along one line and circles on
// one spot heat enough too: none of them burns through, and each wins the first level, in a tall and
// in a wide window. The level is all paper, and its cuts earn a praise text all the same.
TEST(FirstLevel, EveryPlainWayOfHeatingWins) {
    for (glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(1280, 720)})
        for (const Pattern& pattern : PATTERNS) {
            SCOPED_TRACE(std::string(pattern.name) + " at " + std::to_string(screen.x) + "x" + std::to_string(screen.y));
            const Played played = PlayFirstLevel(pattern, screen);
            EXPECT_FALSE(played.report.burntKnife);
            EXPECT_GT(played.report.effectiveFill, 0.2f) << "fill " << played.report.fill << " burnt " << played.report.burnt;
            EXPECT_TRUE(played.complete);
            EXPECT_EQ(played.praise, "Amazing") << "the first cut's praise";
        }
}
