/*
 * Holds and edits an RGBA8 pixel buffer and draws simple shapes into new ones. Writes are reported
 * through MarkDirty, which grows the dirty rectangle and raises the version so that a reader can
 * tell what to fetch again. The constructor fills the buffer and so marks the whole of it, which
 * the factories that write afterwards build on. Solid, RoundedRect, Circle and FromDistance differ
 * only in the distance function they give to Shaded, which turns distances into alpha.
 */
#include "engine/image/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/image/ImageIO.h"

namespace engine {

void PixelRect::Union(const PixelRect& r) {
    if (r.Empty()) return;
    if (Empty()) {
        *this = r;
        return;
    }
    // The far edges are taken before x and y are overwritten, since they are derived from them.
    // {2, 2, 1, 1} joined with {5, 3, 1, 1} has far edges 6 and 4 and becomes {2, 2, 4, 2}.
    int x1 = std::max(x + width, r.x + r.width), y1 = std::max(y + height, r.y + r.height);
    x = std::min(x, r.x), y = std::min(y, r.y);
    width = x1 - x, height = y1 - y;
}

Texture::Texture(int width, int height, Color32 fill) : m_width(width), m_height(height) {
    // Checked before the resize, where a negative size would turn into a huge size_t.
    if (width < 1 || height < 1) throw std::invalid_argument("Texture size must be at least 1x1");
    m_pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    Fill(fill);
}

std::shared_ptr<Texture> Texture::FromRGBA(int width, int height, const uint8_t* rgba) {
    auto t = std::make_shared<Texture>(width, height);
    // Reads width * height * 4 bytes from the caller's buffer. No mark is needed after the copy:
    // the constructor has just marked the whole texture.
    std::memcpy(t->m_pixels.data(), rgba, t->m_pixels.size());
    return t;
}

std::shared_ptr<Texture> Texture::Decode(const std::string& bytes, const std::string& name) {
    ImageData image;
    if (!DecodeImage(bytes, image)) {
        Log::Error("Texture '" + name + "': not a readable image");
        return nullptr;
    }
    // The decoder gives the top row first, while row 0 here is the bottom one.
    FlipRows(image);
    auto t = FromRGBA(image.width, image.height, image.rgba.data());
    t->m_name = name;
    return t;
}

Texture::Color32 Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    // Four bytes per texel, row by row: (3, 2) in a texture 10 wide starts at byte (2 * 10 + 3) *
    // 4 = 92.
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
        // The source offset counts from the unclipped rect, so columns and rows cut off at the
        // left and bottom are skipped in the source too. A rect {-2, 0, 5, 1} starts at source
        // texel 2 and copies three texels into a texture at least that wide.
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
    m_dirty.Union({x0, y0, x1 - x0, y1 - y0});
    // Raised for each mark that touches the texture, even where the dirty rectangle already
    // covered it.
    ++m_version;
}

std::vector<uint8_t> Texture::SwapPixels(std::vector<uint8_t> rgba) {
    // The buffer must stay at width * height * 4 bytes, as the texel indexing relies on it. On a
    // mismatch the texture is left as it was.
    if (rgba.size() != m_pixels.size()) throw std::invalid_argument("Texture::SwapPixels: the size does not match");
    m_pixels.swap(rgba);
    MarkAllDirty();
    return rgba;
}

void Texture::Resize(int width, int height, Color32 fill) {
    if (width < 1 || height < 1) throw std::invalid_argument("Texture size must be at least 1x1");
    m_width = width, m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // The old pixels are dropped, not scaled. This counts even when the size given is the present
    // one.
    ++m_generation;
    Fill(fill);
}

namespace {

// Coverage of a texel by a shape given as a signed distance (negative inside), one texel of anti-aliasing.
float Coverage(float signedDistance) { return std::clamp(0.5f - signedDistance, 0.f, 1.f); }

// Samples the distance at texel centres, hence the + 0.5f, and walks p through the buffer in row
// order from the bottom.
std::shared_ptr<Texture> Shaded(int width, int height, Texture::Color32 rgba, std::string name, auto distance) {
    auto t = std::make_shared<Texture>(std::max(width, 1), std::max(height, 1));
    t->m_name = std::move(name);
    uint8_t* p = t->MutableData();
    for (int y = 0; y < t->Height(); ++y)
        for (int x = 0; x < t->Width(); ++x, p += 4) {
            float a = Coverage(distance(x + 0.5f, y + 0.5f));
            p[0] = rgba.r;
            p[1] = rgba.g;
            p[2] = rgba.b;
            // The requested alpha is scaled by the coverage: a distance of -0.25 covers 0.75, so
            // an alpha of 200 becomes 150.
            p[3] = static_cast<uint8_t>(std::lround(a * rgba.a));
        }
    t->MarkAllDirty();
    return t;
}

}  // namespace

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color32 rgba, std::string name) {
    // A distance of -1 is more than half a texel inside, so coverage is 1 everywhere.
    return Shaded(width, height, rgba, std::move(name), [](float, float) { return -1.f; });
}

std::shared_ptr<Texture> Texture::RoundedRect(int width, int height, float radius, Color32 rgba, std::string name) {
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    // A corner cannot take more than half the shorter side: in a 40 x 20 texture a radius of 15
    // becomes 10.
    radius = std::clamp(radius, 0.f, std::min(w, h) * 0.5f);
    return Shaded(width, height, rgba, std::move(name), [=](float x, float y) {
        // Distance to a rounded box centred in the texture.
        float qx = std::abs(x - w * 0.5f) - (w * 0.5f - radius);
        // qx and qy measure from the box shrunk by the radius; subtracting the radius at the end
        // rounds the corners. At 20 x 20 with radius 5, texel centre (0.5, 0.5) has both at 4.5,
        // giving 6.36 - 5 = 1.36 and no coverage, while (0.5, 10.5) gives 4.5 - 5 = -0.5 and full
        // coverage.
        float qy = std::abs(y - h * 0.5f) - (h * 0.5f - radius);
        float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
        float inside = std::min(std::max(qx, qy), 0.f);
        return outside + inside - radius;
    });
}

std::shared_ptr<Texture> Texture::Circle(int diameter, Color32 rgba, std::string name) {
    const float r = static_cast<float>(std::max(diameter, 1)) * 0.5f;
    // With diameter 3 a corner texel's centre lies 1.41 from the middle, so its distance is -0.09
    // and its coverage 0.59.
    return Shaded(diameter, diameter, rgba, std::move(name), [=](float x, float y) { return std::hypot(x - r, y - r) - r; });
}

std::shared_ptr<Texture> Texture::FromDistance(int width, int height, const std::function<float(float, float)>& distance,
                                               Color32 rgba, std::string name) {
    // Capturing by reference is enough, because Shaded has finished with the function when it
    // returns.
    return Shaded(width, height, rgba, std::move(name), [&](float x, float y) { return distance(x, y); });
}

}  // namespace engine
