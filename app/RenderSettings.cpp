/*
 * Resolves the render quality in two steps: ChosenQualitySetting settles on a word, and
 * QualityFromSetting turns that word and the GL renderer's name into a quality. The other
 * functions dereference that result untested, relying on the first step to return only words that
 * parse.
 */
#include "app/RenderSettings.h"

#include "app/Args.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace app {

void CheckQualityFlag(const std::string& flag) {
    if (!engine::QualityFromSetting(flag, ""))
        throw UsageError("option --quality takes " + std::string(engine::QUALITY_SETTINGS) + ", not '" + Shown(flag) + "'");
}

std::string ChosenQualitySetting(engine::Runtime& runtime, const std::string& flag) {
    std::string setting = flag;
    if (setting.empty()) {
        // The store is optional: a runtime without one gets "auto".
        const engine::PreferenceStore* prefs = runtime.GetSystem<engine::PreferenceStore>();
        setting = prefs ? prefs->GetString(engine::QUALITY_PREFERENCE, "auto") : "auto";
    }
    if (engine::QualityFromSetting(setting, "")) return setting;
    engine::Log::Warning("the quality setting '" + Shown(setting) + "' is none of " + engine::QUALITY_SETTINGS + ": using auto");
    return "auto";
}

engine::RenderQuality ChosenQuality(engine::Runtime& runtime, const std::string& flag, const std::string& glRenderer) {
    return *engine::QualityFromSetting(ChosenQualitySetting(runtime, flag), glRenderer);
}

void InstallQualitySwitch(engine::Runtime& runtime, engine::Renderer& renderer, const std::string& flag) {
    const std::string setting = ChosenQualitySetting(runtime, flag);
    renderer.SetQuality(*engine::QualityFromSetting(setting, renderer.GlRendererString()));
    // The switch receives the word itself, not the quality it resolved to just above.
    runtime.AddSystem<engine::QualitySwitch>(renderer, setting);
}

}  // namespace app
