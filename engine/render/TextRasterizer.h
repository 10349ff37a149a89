#pragma once
// Text to pixels through SDL2_ttf with the DejaVu fonts for body text and League Spartan for titles
// (the display face; body text draws it when it is missing), falling back to a CJK font for characters
// DejaVu lacks (Chinese, Japanese and Korean names). Glyphs come out white with coverage in alpha,
// so a tint colours them. Fonts are opened once per size and kept.
#include <map>
#include <tuple>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/image/ImageIO.h"
#include "engine/ui/FontFace.h"

namespace engine {

class TextRasterizer {
public:
    static TextRasterizer& Shared();
    ~TextRasterizer();

    bool Available();  // false (once logged) when the library or the font file is missing
    using Face = ui::FontFace;
    glm::ivec2 Measure(const std::string& utf8, int pixelSize, bool bold, bool italic = false, Face face = Face::Body);
    int LineHeight(int pixelSize, bool bold = false, Face face = Face::Body);
    // One line; an empty string gives an empty image. Top row first.
    bool Rasterize(const std::string& utf8, int pixelSize, bool bold, bool italic, ImageData& out, Face face = Face::Body);
    // Splits at '\n' and between words so every line fits maxWidth (a word longer than that keeps its own line).
    std::vector<std::string> Wrap(const std::string& utf8, int pixelSize, bool bold, float maxWidth);

private:
    TextRasterizer() = default;
    // link 0 is the main font, 1 the fallback; nullptr when that font cannot be opened.
    void* Font(int pixelSize, bool bold, bool italic, int link, Face face = Face::Body);
    struct Run {
        void* font;
        std::string text;
    };
    // The text split where the font that draws it changes.
    std::vector<Run> Runs(const std::string& utf8, int pixelSize, bool bold, bool italic, Face face);

    bool m_tried = false, m_ok = false;
    std::map<std::tuple<int, int, int, int>, void*> m_fonts;
    bool m_displayMissingLogged = false;
    std::unordered_map<std::string, glm::ivec2> m_measured;
};

}  // namespace engine
