/*
 * Turns UTF-8 text into pixel sizes, wrapped lines and RGBA images through SDL_ttf, opening each
 * font when it is first asked for. Text is cut into runs that share one font, since a character
 * the chosen face lacks may come from a fallback; measuring and rasterizing both walk these runs
 * left to right and add up their widths. Font handles and measured sizes stay in maps on the
 * object, so repeated requests are lookups. The first font request also starts SDL_ttf. The maps
 * change without a lock, so calls must not overlap between threads.
 */
#include "engine/render/TextRasterizer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::filesystem::path FontPath(bool bold, bool italic = false) {
    std::filesystem::path dir = EMBERBLADE_FONT_DIR;
    const char* names[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};
    // Bold adds 1 and italic adds 2, so the order of `names` matters: bold italic is 1 + 2 = 3,
    // the last entry.
    return dir / names[(bold ? 1 : 0) + (italic ? 2 : 0)];
}

// Titles: a heavy geometric face, heavier still when bold. It has no italics; SDL_ttf slants it.
std::filesystem::path DisplayFontPath(bool bold) {
    return std::filesystem::path(EMBERBLADE_DISPLAY_FONT_DIR) / (bold ? "LeagueSpartan-Black.otf" : "LeagueSpartan-Bold.otf");
}

// One code point from UTF-8; a malformed byte is taken as itself so it still lands in some run.
char32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // ASCII, bad lead bytes and sequences cut off by the end of the string take this path. `i`
    // moves by at least one byte on each return, which is what ends the loop in Runs.
    if (extra <= 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return c;
    }
    // The mask strips the length bits from the lead byte. For C3 A9, extra is 1, so C3 & 1F = 3,
    // and the loop then makes (3 << 6) | 29 = E9, which is U+00E9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}
}  // namespace

TextRasterizer& TextRasterizer::Shared() {
    static TextRasterizer s_shared;
    return s_shared;
}

TextRasterizer::~TextRasterizer() {
    std::vector<void*> closed;  // a missing display face shares the body font's handle
    for (auto& [key, font] : m_fonts)
        if (font && std::find(closed.begin(), closed.end(), font) == closed.end()) {
            TTF_CloseFont(static_cast<TTF_Font*>(font));
            closed.push_back(font);
        }
    // Fonts have to be closed before SDL_ttf shuts down. When Available fails after starting the
    // library it has already quit it, and m_ok is still false here.
    if (m_ok) TTF_Quit();
}

bool TextRasterizer::Available() {
    // The first outcome is final: a failed start is logged once and not tried again.
    if (m_tried) return m_ok;
    m_tried = true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("text: SDL_ttf failed to start: ") + TTF_GetError());
        return false;
    }
    if (!std::filesystem::exists(FontPath(false))) {
        Log::Error("text: font not found: " + FontPath(false).string());
        TTF_Quit();
        return false;
    }
    m_ok = true;
    return true;
}

void* TextRasterizer::Font(int pixelSize, bool bold, bool italic, int link, Face face) {
    if (!Available()) return nullptr;
    // Clamped before the key is built, so sizes 600 and 512 share one entry and one open font.
    pixelSize = std::clamp(pixelSize, 4, 512);
    const int style = (bold ? 1 : 0) + (italic ? 2 : 0);
    auto key = std::make_tuple(pixelSize, style, link, static_cast<int>(face));
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (link == 0 && face == Face::Display) {
        const std::filesystem::path path = DisplayFontPath(bold);
        if (std::filesystem::exists(path)) font = TTF_OpenFont(path.string().c_str(), pixelSize);
        if (font) {
            // Only the slant is synthesised, because the weight already comes from the file chosen
            // by `bold`.
            TTF_SetFontStyle(font, italic ? TTF_STYLE_ITALIC : 0);
        } else {
            if (!m_displayMissingLogged) Log::Warning("text: no display font, titles use the body font: " + path.string());
            m_displayMissingLogged = true;
            // The body request opens, hints and caches the font under its own key, hence the early
            // return. Both keys then hold one handle, so the destructor must skip duplicates.
            font = static_cast<TTF_Font*>(Font(pixelSize, bold, italic, 0, Face::Body));
            m_fonts[key] = font;  // shared with the body entry, closed once below
            return font;
        }
    } else if (link == 0) {
        std::filesystem::path path = FontPath(bold, italic);
        // A missing bold or oblique file falls back to the regular face, whose presence Available
        // has checked.
        if (!std::filesystem::exists(path)) path = FontPath(false);
        font = TTF_OpenFont(path.string().c_str(), pixelSize);
        if (!font) Log::Error("text: cannot open " + path.string() + ": " + TTF_GetError());
    } else {
        // The fallback has one face; bold and italic are synthesised.
        const std::filesystem::path path = EMBERBLADE_CJK_FONT;
        if (std::filesystem::exists(path)) font = TTF_OpenFont(path.string().c_str(), pixelSize);
        if (!font) Log::Warning("text: no fallback font for scripts outside the main font: " + path.string());
        else TTF_SetFontStyle(font, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
    }
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A null is stored as well, so a font that failed to open is neither retried nor logged again
    // for this key.
    m_fonts[key] = font;
    return font;
}

// Splits the text into the longest stretches drawn with one font, keeping byte order. If the
// fallback supplies the middle character of "a漢b", the result is three runs: main, fallback, main.
// Without a main font the list is empty.
std::vector<TextRasterizer::Run> TextRasterizer::Runs(const std::string& utf8, int pixelSize, bool bold, bool italic, Face face) {
    std::vector<Run> runs;
    void* main = Font(pixelSize, bold, italic, 0, face);
    if (!main) return runs;
    void* fallback = nullptr;
    bool fallbackTried = false;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t begin = i;
        const char32_t cp = NextCodePoint(utf8, i);
        void* font = main;
        // Characters the main font lacks go to the first font in the chain that has them; if none
        // does, the main font draws its missing-glyph box.
        if (cp >= 0x80 && !TTF_GlyphIsProvided32(static_cast<TTF_Font*>(main), static_cast<Uint32>(cp))) {
            if (!fallbackTried) {
                // Looked up only once a character needs it, so text the main font covers never
                // opens the fallback.
                fallback = Font(pixelSize, bold, italic, 1);
                fallbackTried = true;
            }
            if (fallback && TTF_GlyphIsProvided32(static_cast<TTF_Font*>(fallback), static_cast<Uint32>(cp))) font = fallback;
        }
        if (!runs.empty() && runs.back().font == font)
            runs.back().text.append(utf8, begin, i - begin);
        else
            runs.push_back(Run{font, utf8.substr(begin, i - begin)});
    }
    return runs;
}

glm::ivec2 TextRasterizer::Measure(const std::string& utf8, int pixelSize, bool bold, bool italic, Face face) {
    // Layout and wrapping ask for the same few lines every frame; shaping them is not free.
    std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + (italic ? "i" : "") + (face == Face::Display ? "d|" : "|");
    // The prefix ends at the first '|', so text cannot be mistaken for style flags: "Hi" at 16,
    // bold, italic, display gives "16bid|Hi".
    key += utf8;
    if (auto it = m_measured.find(key); it != m_measured.end()) return it->second;
    auto* font = static_cast<TTF_Font*>(Font(pixelSize, bold, italic, 0, face));
    if (!font) return {0, 0};
    // Starting from the font's height gives empty text a width of 0 but a full line's height.
    glm::ivec2 size{0, TTF_FontHeight(font)};
    for (const Run& run : Runs(utf8, pixelSize, bold, italic, face)) {
        int w = 0, h = 0;
        // A run that cannot be measured adds no width; the others still count.
        if (TTF_SizeUTF8(static_cast<TTF_Font*>(run.font), run.text.c_str(), &w, &h) != 0) continue;
        size.x += w;
        size.y = std::max(size.y, h);
    }
    if (m_measured.size() >= 4096) m_measured.clear();  // a counter that keeps changing would grow it without end
    m_measured.emplace(std::move(key), size);
    return size;
}

int TextRasterizer::LineHeight(int pixelSize, bool bold, Face face) {
    auto* font = static_cast<TTF_Font*>(Font(pixelSize, bold, false, 0, face));
    // Without a font the requested size stands in, so callers still get a usable line step.
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

bool TextRasterizer::Rasterize(const std::string& utf8, int pixelSize, bool bold, bool italic, ImageData& out, Face face) {
    out = {};
    if (!Font(pixelSize, bold, italic, 0, face)) return false;
    // Empty text succeeds with an empty image, so true does not promise any pixels.
    if (utf8.empty()) return true;
    struct Piece {
        SDL_Surface* surface;
        int ascent;
    };
    std::vector<Piece> pieces;
    auto freeAll = [&] {
        for (auto& p : pieces) SDL_FreeSurface(p.surface);
    };
    int ascent = 0, descent = 0, width = 0;
    for (const Run& run : Runs(utf8, pixelSize, bold, italic, face)) {
        auto* font = static_cast<TTF_Font*>(run.font);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
        // Fixes the byte order to R, G, B, A, which lets rows be copied straight into `out.rgba`.
        SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (s) SDL_FreeSurface(s);
        if (!rgba) {
            Log::Error(std::string("text: cannot render: ") + TTF_GetError());
            freeAll();
            return false;
        }
        const int a = TTF_FontAscent(font);
        pieces.push_back(Piece{rgba, a});
        ascent = std::max(ascent, a);
        // Ascent and descent are maximised separately. With ascents 15 and 18 and heights 20 and
        // 22, the image is 18 + 5 = 23 rows, taller than either piece.
        descent = std::max(descent, rgba->h - a);
        width += rgba->w;
    }
    // Runs of different fonts share one baseline.
    out.width = width, out.height = ascent + descent;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    int x = 0;
    for (const Piece& p : pieces) {
        // Moves a piece down until its baseline meets the deepest one: with ascents 15 and 18, the
        // first starts at row 3. Uncovered pixels stay transparent.
        const int top = ascent - p.ascent;
        for (int y = 0; y < p.surface->h; ++y) {
            const int row = top + y;
            if (row < 0 || row >= out.height) continue;
            // Copied row by row because a surface's pitch may be larger than its width times four.
            std::memcpy(&out.rgba[(static_cast<size_t>(row) * out.width + x) * 4],
                        static_cast<uint8_t*>(p.surface->pixels) + y * p.surface->pitch, static_cast<size_t>(p.surface->w) * 4);
        }
        x += p.surface->w;
    }
    freeAll();
    return true;
}

// Breaks greedily at spaces within each newline-separated paragraph. With words 40 wide, spaces 5
// and a limit of 100, two words fit (85) and the third (130) starts a new line. A width of 0 or
// less splits at newlines only.
std::vector<std::string> TextRasterizer::Wrap(const std::string& utf8, int pixelSize, bool bold, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = utf8.find('\n', start);
        std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        size_t i = 0;
        // `<=` lets a trailing space yield a last empty word, which keeps that space on the line.
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            // A line's first word is accepted without measuring, so a word wider than the limit
            // stands whole on its own line.
            if (!line.empty() && maxWidth > 0.f && Measure(candidate, pixelSize, bold).x > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        // Pushed even when empty, so blank lines survive and empty text gives one empty line.
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace engine
