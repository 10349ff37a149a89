/*
 * Holds the pixels in one row-major array and records which part of it was changed. The
 * constructor and Resize finish in Fill, which marks the whole texture, while SetPixel and
 * SetPixels mark just the texels they wrote. Decode flips the image's rows and hands them to
 * FromRGBA.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"

namespace engine {

Texture::Texture(int width, int height, Color32 fill) : m_width(width), m_height(height) {
    if (width < 1 || height < 1) throw std::invalid_argument("Texture size must be at least 1x1");
    m_pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    Fill(fill);
}

std::shared_ptr<Texture> Texture::FromRGBA(int width, int height, const uint8_t* rgba) {
    auto t = std::make_shared<Texture>(width, height);
    // The buffer must hold width * height * 4 bytes. No marking is needed, as the constructor's
    // Fill has already marked everything dirty.
    std::memcpy(t->m_pixels.data(), rgba, t->m_pixels.size());
    return t;
}

std::shared_ptr<Texture> Texture::Decode(const std::string& bytes, const std::string& name) {
    Image image;
    if (!DecodeImage(bytes, image)) {
        Log::Error("Texture '" + name + "': not a readable image");
        return nullptr;
    }
    FlipRows(image);
    auto t = FromRGBA(image.width, image.height, image.rgba.data());
    t->m_name = name;
    return t;
}

Texture::Color32 Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    MarkDirty({x, y, 1, 1});
}

void Texture::SetPixels(const PixelRect& rect, const uint8_t* rgba) {
    int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    int x1 = std::min(rect.x + rect.width, m_width), y1 = std::min(rect.y + rect.height, m_height);
    if (x1 <= x0 || y1 <= y0) return;
    for (int y = y0; y < y1; ++y) {
        // The source stride is the unclipped rect.width. With rect.x = -2 and width 5, each row
        // skips 2 texels and copies the remaining 3, if the texture is that wide.
        const uint8_t* src = rgba + (static_cast<size_t>(y - rect.y) * rect.width + (x0 - rect.x)) * 4;
        std::memcpy(&m_pixels[(static_cast<size_t>(y) * m_width + x0) * 4], src, static_cast<size_t>(x1 - x0) * 4);
    }
    MarkDirty({x0, y0, x1 - x0, y1 - y0});
}

void Texture::Fill(Color32 c) {
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = c.r, m_pixels[i + 1] = c.g, m_pixels[i + 2] = c.b, m_pixels[i + 3] = c.a;
    }
    MarkAllDirty();
}

void Texture::MarkDirty(const PixelRect& r) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.width, m_width), y1 = std::min(r.y + r.height, m_height);
    if (x1 <= x0 || y1 <= y0) return;
    // An empty rectangle is left out of the union, or its zero origin would stretch the result to
    // the corner. Joining (0, 0, 2, 2) with (5, 5, 1, 1) gives (0, 0, 6, 6), untouched texels
    // included.
    if (!m_dirty.Empty()) {
        x0 = std::min(x0, m_dirty.x), y0 = std::min(y0, m_dirty.y);
        x1 = std::max(x1, m_dirty.x + m_dirty.width), y1 = std::max(y1, m_dirty.y + m_dirty.height);
    }
    m_dirty = {x0, y0, x1 - x0, y1 - y0};
}

// Old pixels are not kept. The size check precedes every change, so a throw leaves the texture as
// it was; pointers from MutableData must be fetched again afterwards.
void Texture::Resize(int width, int height, Color32 fill) {
    if (width < 1 || height < 1) throw std::invalid_argument("Texture size must be at least 1x1");
    m_width = width, m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    ++m_generation;
    Fill(fill);
}

}  // namespace engine
