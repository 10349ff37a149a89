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
    return dir / names[(bold ? 1 : 0) + (italic ? 2 : 0)];
}
}  // namespace

TextRasterizer& TextRasterizer::Shared() {
    static TextRasterizer s_shared;
    return s_shared;
}

TextRasterizer::~TextRasterizer() {
    for (auto& [key, font] : m_fonts) TTF_CloseFont(static_cast<TTF_Font*>(font));
    if (m_ok) TTF_Quit();
}

bool TextRasterizer::Available() {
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

void* TextRasterizer::Font(int pixelSize, bool bold, bool italic) {
    if (!Available()) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_pair(pixelSize, (bold ? 1 : 0) + (italic ? 2 : 0));
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    std::filesystem::path path = FontPath(bold, italic);
    if (!std::filesystem::exists(path)) path = FontPath(false);
    TTF_Font* font = TTF_OpenFont(path.string().c_str(), pixelSize);
    if (!font) Log::Error("text: cannot open " + path.string() + ": " + TTF_GetError());
    else TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    m_fonts[key] = font;
    return font;
}

glm::ivec2 TextRasterizer::Measure(const std::string& utf8, int pixelSize, bool bold, bool italic) {
    auto* font = static_cast<TTF_Font*>(Font(pixelSize, bold, italic));
    if (!font) return {0, 0};
    int w = 0, h = 0;
    if (utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return {0, TTF_FontHeight(font)};
    return {w, h};
}

int TextRasterizer::LineHeight(int pixelSize, bool bold) {
    auto* font = static_cast<TTF_Font*>(Font(pixelSize, bold));
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

bool TextRasterizer::Rasterize(const std::string& utf8, int pixelSize, bool bold, bool italic, Image& out) {
    out = {};
    auto* font = static_cast<TTF_Font*>(Font(pixelSize, bold, italic));
    if (!font) return false;
    if (utf8.empty()) return true;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
        Log::Error(std::string("text: cannot render: ") + TTF_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    out.width = rgba->w, out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * out.width * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(out.width) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

std::vector<std::string> TextRasterizer::Wrap(const std::string& utf8, int pixelSize, bool bold, float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = utf8.find('\n', start);
        std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        size_t i = 0;
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && maxWidth > 0.f && Measure(candidate, pixelSize, bold).x > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace engine
