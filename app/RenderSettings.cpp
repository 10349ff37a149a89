#include "app/RenderSettings.h"

#include "app/Args.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace app {

void CheckQualityFlag(const std::string& flag) {
    if (!engine::QualityFromSetting(flag, ""))
        throw UsageError("option --quality takes " + std::string(engine::QUALITY_SETTINGS) + ", not '" + Shown(flag) + "'");
}

engine::RenderQuality ChosenQuality(engine::Runtime& runtime, const std::string& flag, const std::string& glRenderer) {
    std::string setting = flag;
    if (setting.empty()) {
        const engine::PreferenceStore* prefs = runtime.GetSystem<engine::PreferenceStore>();
        setting = prefs ? prefs->GetString(QUALITY_PREFERENCE, "auto") : "auto";
    }
    if (auto quality = engine::QualityFromSetting(setting, glRenderer)) return *quality;
    engine::Log::Warning("the quality setting '" + Shown(setting) + "' is none of " + engine::QUALITY_SETTINGS + ": using auto");
    return *engine::QualityFromSetting("auto", glRenderer);
}

}  // namespace app
