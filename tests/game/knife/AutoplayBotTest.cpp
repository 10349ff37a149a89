// The autoplay bot's hand: what it heats depends on its skill and seed, never on the window.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "game/knife/AutoplayBot.h"
#include "support/ContentRig.h"
#include "support/TempDir.h"

namespace {

LevelResult PlayFirstLevel(float skill, uint32_t seed, glm::ivec2 screen) {
    testsupport::TempDir dir;
    auto owned = testsupport::MakeContentRuntime(dir.Path());
    owned->GetInput().SetScreenSize(screen.x, screen.y);
    content::StartGame(*owned);
    AutoplayBot bot(*owned, skill, seed);
    std::optional<LevelResult> r = bot.PlayLevel();
    EXPECT_TRUE(r) << "skill " << skill << " seed " << seed;
    return r.value_or(LevelResult{});
}

}  // namespace

// A phone held upright, a wide desktop window and a small one: the same hand heats the same share of
// the blade, because it drags in shares of the screen width as the torch does.
TEST(AutoplayBot, HeatsAlikeInEveryWindow) {
    for (float skill : {0.3f, 0.8f}) {
        const float tall = PlayFirstLevel(skill, 5, {540, 960}).effectiveFill;
        for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(320, 480)}) {
            SCOPED_TRACE("skill " + std::to_string(skill) + " at " + std::to_string(screen.x) + "x" + std::to_string(screen.y));
            EXPECT_NEAR(PlayFirstLevel(skill, 5, screen).effectiveFill, tall, 0.02f);
        }
    }
}

// Seeds give different hands; with any one seed a better skill never heats worse.
TEST(AutoplayBot, SeedsVaryTheHandAndSkillNeverHurts) {
    std::set<int> fills;
    for (uint32_t seed : {1u, 2u, 3u}) {
        float last = -1.f;
        for (float skill : {0.2f, 0.5f, 0.8f, 1.f}) {
            const float fill = PlayFirstLevel(skill, seed, {540, 960}).effectiveFill;
            EXPECT_GE(fill, last - 0.01f) << "seed " << seed << " skill " << skill;
            last = fill;
            if (skill == 0.5f) fills.insert(static_cast<int>(fill * 100.f));
        }
    }
    EXPECT_GT(fills.size(), 1u) << "every seed heats alike";
}
