#pragma once
// An RGBA8 image in memory with a GPU copy kept by the renderer. Row 0 is the bottom row (v = 0), so a
// texel found from a UV is at (u * width, v * height). Changes are gathered into one dirty rectangle,
// which is all the renderer uploads on the next frame: the blade's heat paint changes a little every frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// Keep textures in a shared_ptr: the renderer notices through it when one is gone.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    using Color32 = glm::u8vec4;

    // Throws std::invalid_argument for a size below 1x1.
    Texture(int width, int height, Color32 fill = Color32(255, 255, 255, 255));
    // From a tightly packed RGBA8 buffer, bottom row first.
    static std::shared_ptr<Texture> FromRGBA(int width, int height, const uint8_t* rgba);
    // Decodes PNG/JPEG bytes (top row first in the file); nullptr and a log line when they are not an image.
    static std::shared_ptr<Texture> Decode(const std::string& bytes, const std::string& name = {});

    std::string m_name;
    FilterMode m_filter = FilterMode::Bilinear;
    WrapMode m_wrap = WrapMode::Clamp;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<uint8_t>& Data() const { return m_pixels; }

    Color32 GetPixel(int x, int y) const;          // clamped to the edges
    void SetPixel(int x, int y, Color32 c);         // outside: ignored
    // Copies a block of `rect.width * rect.height` RGBA8 texels (bottom row first); clipped to the texture.
    void SetPixels(const PixelRect& rect, const uint8_t* rgba);
    void Fill(Color32 c);
    // For writers that change Data() through MutableData(): widens the dirty rectangle.
    uint8_t* MutableData() { return m_pixels.data(); }
    void MarkDirty(const PixelRect& rect);
    void MarkAllDirty() { MarkDirty({0, 0, m_width, m_height}); }
    void Resize(int width, int height, Color32 fill = Color32(0, 0, 0, 0));

    // For the renderer: what changed since the last upload.
    const PixelRect& DirtyRect() const { return m_dirty; }
    void ClearDirty() { m_dirty = {}; }
    // Bumped when the size changes (the GPU copy is then made again, not patched).
    uint64_t Generation() const { return m_generation; }

private:
    int m_width, m_height;
    std::vector<uint8_t> m_pixels;
    PixelRect m_dirty;
    uint64_t m_generation = 1;
};

}  // namespace engine
