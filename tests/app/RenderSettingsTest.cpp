// Which quality a command renders with: the flag, else the player's "quality" setting, else the GL
// renderer's tier; a setting that names nothing is read as auto.
#include <gtest/gtest.h>

#include "app/RenderSettings.h"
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
        if (c.setting) prefs->SetString(app::QUALITY_PREFERENCE, c.setting);
        else prefs->DeleteKey(app::QUALITY_PREFERENCE);
        EXPECT_EQ(app::ChosenQuality(rt, c.flag, c.renderer), c.expected)
            << (c.setting ? c.setting : "(none)") << " / " << c.flag << " / " << c.renderer;
    }
}

}  // namespace
