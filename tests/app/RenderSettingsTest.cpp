// Which quality a command renders with: the flag, else the player's "quality" setting, else the GL
// renderer's tier; a setting that names nothing is read as auto.
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "app/RenderSettings.h"
#include "engine/platform/ShotSystem.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

TEST(RenderSettings, TheFlagWinsThenTheSettingThenTheTier) {
    const engine::RenderQuality low = *engine::QualityFromSetting("low", ""), high = *engine::QualityFromSetting("high", "");
    const engine::RenderQuality off = *engine::QualityFromSetting("off", "");
    testsupport::TempDir dir;
    engine::RuntimeOptions options;
    options.dataDir = dir.Path();
    engine::Runtime rt(options);
    EXPECT_EQ(app::ChosenQuality(rt, "", "llvmpipe"), low) << "no store: the tier";

    auto* prefs = rt.AddSystem<engine::PreferenceStore>(dir.Path());
    struct Case {
        const char* setting;  // nullptr: none stored
        const char* flag;
        const char* renderer;
        engine::RenderQuality expected;
    } cases[] = {
        {nullptr, "", "llvmpipe", low},
        {nullptr, "", "AMD Radeon", high},
        {"off", "", "llvmpipe", off},
        {"high", "", "llvmpipe", high},
        {"off", "low", "AMD Radeon", low},
        {"shiny", "", "llvmpipe", low},
        {"", "", "AMD Radeon", high},
    };
    for (const Case& c : cases) {
        if (c.setting) prefs->SetString(engine::QUALITY_PREFERENCE, c.setting);
        else prefs->DeleteKey(engine::QUALITY_PREFERENCE);
        EXPECT_EQ(app::ChosenQuality(rt, c.flag, c.renderer), c.expected)
            << (c.setting ? c.setting : "(none)") << " / " << c.flag << " / " << c.renderer;
    }
}

// A quality the player switched to is what the next start renders with (unless a flag overrides it
// for that run, which leaves the saved setting alone); a switch to a word that names none changes nothing.
TEST(RenderSettings, ASwitchedQualityIsWhatTheNextStartRendersWith) {
    testsupport::TempDir dir;
    engine::RuntimeOptions options;
    options.dataDir = dir.Path();
    // One start: the quality it renders with and the word its switch shows.
    auto start = [&](const std::string& flag, const char* switchTo) -> std::optional<std::pair<engine::RenderQuality, std::string>> {
        engine::Runtime rt(options);
        rt.AddSystem<engine::PreferenceStore>(dir.Path());
        engine::ShotOptions shot;
        shot.size = {64, 64};
        std::string why;
        engine::ShotSystem* system = engine::ShotSystem::Open(rt, shot, why);
        if (!system) return std::nullopt;
        app::InstallQualitySwitch(rt, system->GetRenderer(), flag);
        auto* quality = rt.GetSystem<engine::QualitySwitch>();
        EXPECT_NE(quality, nullptr);
        if (!quality) return std::nullopt;
        std::pair<engine::RenderQuality, std::string> seen{system->GetRenderer().Quality(), quality->Setting()};
        if (switchTo) {
            const bool known = engine::QualityFromSetting(switchTo, "").has_value();
            EXPECT_EQ(quality->Set(rt, switchTo), known) << switchTo;
            EXPECT_EQ(system->GetRenderer().Quality(), known ? *engine::QualityFromSetting(switchTo, system->GetRenderer().GlRendererString())
                                                           : seen.first);
        }
        rt.Step();
        return seen;  // the runtime's end writes the store
    };
    const auto first = start("", "off");
    if (!first) GTEST_SKIP() << "no offscreen OpenGL";
    EXPECT_EQ(first->second, "auto");
    const engine::RenderQuality off = *engine::QualityFromSetting("off", "");
    EXPECT_EQ(start("", "shiny")->first, off) << "the switch to off was not kept";
    EXPECT_EQ(start("", nullptr)->second, "off") << "a word that names nothing was saved";
    const auto flagged = start("high", nullptr);
    EXPECT_EQ(flagged->first, *engine::QualityFromSetting("high", ""));
    EXPECT_EQ(flagged->second, "high");
    EXPECT_EQ(start("", nullptr)->second, "off") << "the flag replaced the saved setting";
}

}  // namespace
