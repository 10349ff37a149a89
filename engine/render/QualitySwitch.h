#pragma once
// The player's "quality" setting, applied to a renderer the moment it changes. Whoever opens a
// renderer adds one beside it (with a command line's word, when one overrides the saved setting);
// the settings popup finds it among the runtime's systems and steps it through QUALITY_WORDS.
#include <array>
#include <string>

#include "engine/core/System.h"
#include "engine/render/RenderQuality.h"

namespace engine {

class Renderer;

inline constexpr const char* QUALITY_PREFERENCE = "quality";
// The words the switch steps through, in order (QualityFromSetting takes each).
inline constexpr std::array<const char*, 4> QUALITY_WORDS{"auto", "low", "high", "off"};

class QualitySwitch : public RuntimeSystem {
public:
    // `inEffect` is the word the renderer already runs with.
    QualitySwitch(Renderer& renderer, std::string inEffect) : m_renderer(renderer), m_setting(std::move(inEffect)) {}

    const std::string& Setting() const { return m_setting; }
    // Gives the renderer the quality `word` names and saves it as the player's setting (in the
    // runtime's preference store, when it has one). False, and nothing changes, for any other word.
    bool Set(Runtime& runtime, const std::string& word);
    // The word after `word` in QUALITY_WORDS, round to the first; the first for a word not there.
    static std::string Next(const std::string& word);

private:
    Renderer& m_renderer;
    std::string m_setting;
};

}  // namespace engine
