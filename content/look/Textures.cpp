/*
 * Computes greyscale textures for planks, wood grain and paper from noise instead of loading
 * images. Hash gives a repeatable value per lattice point, Noise blends between points, Fractal
 * adds up octaves, and Make evaluates a shading function at every pixel. The results repeat
 * without a visible join because lattice indices wrap at whole cell counts. Each public function
 * builds its texture on the first call and then returns that same shared object, so a change to it
 * reaches every user.
 */
#include "content/look/Textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace content::textures {

namespace {

// Smooth value noise over a lattice that wraps every `period` cells, so the picture tiles.
float Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic makes the overflow well defined, and keeping the low 16 bits bounds the
    // result to 0..1 inclusive.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

float Noise(float x, float y, int periodX, int periodY, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The double modulo also brings negative indices into range: with a period of 4, -1 becomes 3
    // and 4 becomes 0. Periods must be positive.
    auto at = [&](int i, int j) { return Hash(((i % periodX) + periodX) % periodX, ((j % periodY) + periodY) % periodY, seed); };
    // Smoothstep weights have zero slope at lattice points, which hides creases between cells; a
    // fraction of 0.25 becomes about 0.156.
    const float sx = fx * fx * (3.f - 2.f * fx), sy = fy * fy * (3.f - 2.f * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// A few octaves, 0..1, over (u, v) in the unit square with `cellsU` × `cellsV` lattice cells: whole
// numbers of cells, so it tiles.
float Fractal(float u, float v, int cellsU, int cellsV, uint32_t seed) {
    float sum = 0.f, weight = 0.f, amp = 1.f;
    for (int o = 0; o < 4; ++o) {
        // The period doubles together with the frequency, so every octave still ends on a whole
        // cell: 4 cells become 8, 16 and 32.
        const int cu = cellsU << o, cv = cellsV << o;
        sum += amp * Noise(u * static_cast<float>(cu), v * static_cast<float>(cv), cu, cv, seed + static_cast<uint32_t>(o));
        weight += amp;
        amp *= 0.5f;
    }
    // The weights add up to 1.875, and dividing by that returns the sum to 0..1.
    return sum / weight;
}

std::shared_ptr<engine::Texture> Make(int size, const char* name, const std::function<float(float, float)>& shade) {
    auto tex = std::make_shared<engine::Texture>(size, size);
    tex->m_name = name;
    tex->m_wrap = engine::WrapMode::Repeat;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            // Shading functions may overshoot, as bright planks can, so the value is clamped
            // before it becomes a byte.
            const auto g = static_cast<uint8_t>(std::clamp(shade(u, v), 0.f, 1.f) * 255.f + 0.5f);
            tex->SetPixel(x, y, {g, g, g, 255});
        }
    return tex;
}

}  // namespace

std::shared_ptr<engine::Texture> Planks() {
    static const auto tex = Make(256, "Planks", [](float u, float v) {
        constexpr int BOARDS = 4;
        const float across = u * BOARDS;
        // Pixel centres keep u below 1, so the index stays within 0..3: u = 0.6 gives board 2, at
        // 0.4 of its width.
        const int board = static_cast<int>(across);
        const float inBoard = across - static_cast<float>(board);
        // Each board its own shade, grain streaks along it, a dark seam between boards and a butt
        // joint at a different place on each.
        const float tone = 0.84f + 0.12f * Hash(board, 0, 7u);
        // Few cells along v against many across u stretch the noise into streaks. The shift per
        // board makes the grain jump at each boundary, where the dark seam covers it.
        const float grain = Fractal(u, v + 0.31f * static_cast<float>(board), 24, 2, 11u);
        const float streak = 0.08f * std::sin((inBoard * 10.f + grain * 6.f) * 3.14159f);  // whole waves: tiles
        // A board is 64 pixels wide, so this darkens two pixels on either side of a boundary.
        const float seam = std::min(inBoard, 1.f - inBoard) < 0.025f ? 0.55f : 1.f;
        // The offset puts the joints at v = 0.5, 0.13, 0.76 and 0.39 for boards 0 to 3.
        const float joint = std::abs(std::fmod(v + 0.37f * static_cast<float>(board), 1.f) - 0.5f) < 0.006f ? 0.6f : 1.f;
        return (tone + streak + 0.1f * (grain - 0.5f)) * seam * joint;
    });
    return tex;
}

std::shared_ptr<engine::Texture> WoodGrain() {
    static const auto tex = Make(256, "WoodGrain", [](float u, float v) {
        const float warp = Fractal(u, v, 4, 4, 23u);
        // Fourteen whole waves fit across u and the warp itself tiles, so the bent rings still
        // meet at the edges.
        const float rings = 0.5f + 0.5f * std::sin((u * 14.f + warp * 3.f) * 6.2831853f);
        const float fleck = Fractal(u, v, 16, 64, 29u);
        // Squaring narrows the bright bands; the sum stays within 0.75 to 0.97, clear of the
        // clamp.
        return 0.8f + 0.12f * rings * rings + 0.1f * (fleck - 0.5f);
    });
    return tex;
}

std::shared_ptr<engine::Texture> Paper() {
    static const auto tex = Make(256, "Paper", [](float u, float v) {
        const float fibre = Fractal(u, v, 64, 64, 41u);
        const float ruled = std::abs(std::fmod(v * 8.f, 1.f) - 0.5f) > 0.485f ? 0.9f : 1.f;
        // The fibre noise moves the base tone by at most 0.04 either way.
        return (0.94f + 0.08f * (fibre - 0.5f)) * ruled;
    });
    return tex;
}

}  // namespace content::textures
