#pragma once
// Pixels of a paintable texture, renderer-agnostic. Row 0 is v = 0 (the bottom row of the UV
// square), texel (x, y) is centred on uv ((x + 0.5) / width, (y + 0.5) / height), 4 bytes per texel
// in R, G, B, A order — the layout glTexImage2D/glTexSubImage2D take as is.
//
// The renderer keeps the version it uploaded; when `version` differs it uploads `dirty` (the rows
// and columns changed since its last upload, or everything after a full change) and calls
// TakeDirty() to start collecting again.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

struct PaintRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half open: [x0, x1) × [y0, y1)
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    int Width() const { return Empty() ? 0 : x1 - x0; }
    int Height() const { return Empty() ? 0 : y1 - y0; }
    void Union(const PaintRect& r) {
        if (r.Empty()) return;
        if (Empty()) {
            *this = r;
            return;
        }
        x0 = std::min(x0, r.x0);
        y0 = std::min(y0, r.y0);
        x1 = std::max(x1, r.x1);
        y1 = std::max(y1, r.y1);
    }
};

struct PaintTexture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    PaintRect dirty;
    uint64_t version = 0;  // bumped on every change

    size_t TexelCount() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
    void Resize(int w, int h) {
        width = std::max(0, w);
        height = std::max(0, h);
        rgba.assign(TexelCount() * 4, 0);
        MarkAllDirty();
    }
    const uint8_t* Texel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    uint8_t* Texel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    void Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = r;
            rgba[i + 1] = g;
            rgba[i + 2] = b;
            rgba[i + 3] = a;
        }
        MarkAllDirty();
    }
    void MarkDirty(const PaintRect& r) {
        dirty.Union(r);
        ++version;
    }
    void MarkAllDirty() { MarkDirty(PaintRect{0, 0, width, height}); }
    // The region to upload; collecting starts again from nothing.
    PaintRect TakeDirty() {
        PaintRect r = dirty;
        dirty = PaintRect{};
        return r;
    }
};

}  // namespace engine
