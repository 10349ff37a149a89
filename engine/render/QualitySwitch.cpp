/*
 * Applies a quality word to the renderer and saves it, and steps through the list of words. Set
 * resolves the word first and returns early on an unknown one, so neither renderer nor preference
 * changes.
 */
#include "engine/render/QualitySwitch.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Renderer.h"

namespace engine {

bool QualitySwitch::Set(Runtime& runtime, const std::string& word) {
    const std::optional<RenderQuality> quality = QualityFromSetting(word, m_renderer.GlRendererString());
    if (!quality) return false;
    m_renderer.SetQuality(*quality);
    m_setting = word;
    if (PreferenceStore* prefs = runtime.GetSystem<PreferenceStore>()) prefs->SetString(QUALITY_PREFERENCE, word);
    return true;
}

std::string QualitySwitch::Next(const std::string& word) {
    // Compares text, not pointers, since `word` is a std::string.
    const auto* it = std::find(QUALITY_WORDS.begin(), QUALITY_WORDS.end(), word);
    if (it == QUALITY_WORDS.end() || ++it == QUALITY_WORDS.end()) return QUALITY_WORDS.front();
    return *it;
}

}  // namespace engine
