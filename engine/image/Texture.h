#pragma once
// The one RGBA8 picture of the engine: meshes, sprites, UI images and paint layers all use it. Row 0 is
// the bottom row (v = 0), so a texel found from a UV is at (u * width, v * height), and 4 bytes per texel
// in R, G, B, A order are what glTexImage2D/glTexSubImage2D take as they are.
//
// Changes are gathered into one dirty rectangle: the renderer uploads only that block on the next frame
// (the blade's heat paint changes a little every frame), and a reader that follows the pixels itself can
// TakeDirty() instead. Version() moves on every change, Generation() only when the size does (the GPU
// copy is then made again, not patched).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

// Texels, origin bottom left; half open: [x, x + width) × [y, y + height).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    // The smallest rectangle holding both; an empty one adds nothing.
    void Union(const PixelRect& other);
    bool operator==(const PixelRect&) const = default;
};

// Trilinear: bilinear between mip levels the renderer builds on upload, for repeating pictures seen far off.
enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Clamp, Repeat };

// Keep textures in a shared_ptr: the renderer notices through it when one is gone. One that is not
// (a member, a local) is uploaded whole every frame it is drawn.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    using Color32 = glm::u8vec4;

    // Throws std::invalid_argument for a size below 1x1.
    Texture(int width, int height, Color32 fill = Color32(255, 255, 255, 255));
    // From a tightly packed RGBA8 buffer, bottom row first.
    static std::shared_ptr<Texture> FromRGBA(int width, int height, const uint8_t* rgba);
    // Decodes PNG/JPEG bytes (top row first in the file); nullptr and a log line when they are not an image.
    static std::shared_ptr<Texture> Decode(const std::string& bytes, const std::string& name = {});

    // Shapes for UI pictures, colour full where alpha fades so blended edges do not darken; sizes
    // below one texel become one.
    static std::shared_ptr<Texture> Solid(int width, int height, Color32 rgba, std::string name = {});
    // Anti-aliased rounded rectangle filling the texture, white by default (tinted by what draws it).
    // A good nine-slice source: use `radius` as the sprite border.
    static std::shared_ptr<Texture> RoundedRect(int width, int height, float radius, Color32 rgba = {255, 255, 255, 255},
                                                std::string name = {});
    // Filled circle; for toggle knobs and dots.
    static std::shared_ptr<Texture> Circle(int diameter, Color32 rgba = {255, 255, 255, 255}, std::string name = {});
    // Any shape given as a signed distance in texels (negative inside) at a texel centre, x right and
    // y up from the bottom left; anti-aliased over one texel. For icons drawn in code.
    static std::shared_ptr<Texture> FromDistance(int width, int height, const std::function<float(float x, float y)>& distance,
                                                 Color32 rgba = {255, 255, 255, 255}, std::string name = {});

    std::string m_name;
    FilterMode m_filter = FilterMode::Bilinear;
    WrapMode m_wrap = WrapMode::Clamp;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    size_t TexelCount() const { return static_cast<size_t>(m_width) * static_cast<size_t>(m_height); }
    const std::vector<uint8_t>& Data() const { return m_pixels; }
    // The 4 bytes of texel (x, y), unchecked.
    const uint8_t* Texel(int x, int y) const { return &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4]; }

    Color32 GetPixel(int x, int y) const;          // clamped to the edges
    void SetPixel(int x, int y, Color32 c);         // outside: ignored
    // Copies a block of `rect.width * rect.height` RGBA8 texels (bottom row first); clipped to the texture.
    void SetPixels(const PixelRect& rect, const uint8_t* rgba);
    void Fill(Color32 c);
    void Resize(int width, int height, Color32 fill = Color32(0, 0, 0, 0));
    // Puts `rgba` (width * height * 4 bytes, else std::invalid_argument) in place of the pixels and hands
    // back the old ones: undo and redo swap whole images without copying them.
    std::vector<uint8_t> SwapPixels(std::vector<uint8_t> rgba);

    // For writers that change the pixels in place: after writing, MarkDirty what they touched.
    uint8_t* MutableData() { return m_pixels.data(); }
    uint8_t* MutableTexel(int x, int y) { return &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4]; }
    void MarkDirty(const PixelRect& rect);  // clipped; an empty rectangle is no change
    void MarkAllDirty() { MarkDirty({0, 0, m_width, m_height}); }

    // What changed since the dirty rectangle was last cleared (by the renderer's upload or TakeDirty).
    const PixelRect& DirtyRect() const { return m_dirty; }
    void ClearDirty() { m_dirty = {}; }
    PixelRect TakeDirty() {
        PixelRect r = m_dirty;
        m_dirty = {};
        return r;
    }
    uint64_t Version() const { return m_version; }
    uint64_t Generation() const { return m_generation; }

private:
    int m_width, m_height;
    std::vector<uint8_t> m_pixels;
    PixelRect m_dirty;
    uint64_t m_version = 1;
    uint64_t m_generation = 1;
};

}  // namespace engine
