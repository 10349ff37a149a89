#include "content/look/Textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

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
    tex->m_filter = engine::FilterMode::Trilinear;  // repeated many times over the ground: no shimmer far off
    // Into a buffer of our own, set whole at the end: the texture's dirty area is not for threads.
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            for (int x = 0; x < size; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
                const auto g = static_cast<uint8_t>(std::clamp(shade(u, v), 0.f, 1.f) * 255.f + 0.5f);
                uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
                p[0] = p[1] = p[2] = g;
                p[3] = 255;
            }
    };
    // The first frame builds the world's textures and waits for them: bands of rows on a few threads
    // (the shading is a pure function, so the picture is the same). Where no thread can start, the
    // calling thread does every band.
    const int bands = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> workers;
    for (int b = 1; b < bands; ++b) {
        const int from = size * b / bands, to = size * (b + 1) / bands;
        try {
            workers.emplace_back(rows, from, to);
        } catch (const std::system_error&) {
            rows(from, to);
        }
    }
    rows(0, size / bands);
    for (std::thread& worker : workers) worker.join();
    tex->SetPixels({0, 0, size, size}, rgba.data());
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

namespace {
// Distance to the nearest whole multiple of 1 / `count`, in those units (0 on a line, 0.5 between).
float ToLine(float t, float count) {
    const float x = t * count;
    return std::abs(x - std::round(x));
}
}  // namespace

std::shared_ptr<engine::Texture> LinedPaper() {
    static const auto tex = Make(256, "LinedPaper", [](float u, float v) {
        const float fibre = Fractal(u, v, 64, 64, 43u);
        const float ruled = ToLine(v, 16.f) < 0.045f ? 0.72f : 1.f;
        const float margin = std::abs(u - 0.12f) < 0.005f ? 0.62f : 1.f;
        return (0.95f + 0.06f * (fibre - 0.5f)) * ruled * margin;
    });
    return tex;
}

std::shared_ptr<engine::Texture> Kraft() {
    static const auto tex = Make(256, "Kraft", [](float u, float v) {
        const float fibre = Fractal(u, v, 48, 12, 47u);  // fibres stretched along u
        const float fleck = Fractal(u, v, 64, 64, 53u) > 0.78f ? 0.8f : 1.f;
        return (0.86f + 0.2f * (fibre - 0.5f)) * fleck;
    });
    return tex;
}

std::shared_ptr<engine::Texture> Newsprint() {
    static const auto tex = Make(256, "Newsprint", [](float u, float v) {
        const float fibre = Fractal(u, v, 64, 64, 59u);
        float ink = 0.f;
        if (v > 0.86f && v < 0.96f && u > 0.06f && u < 0.94f) {
            ink = 0.6f;  // the headline band
        } else if (v < 0.82f) {
            // Three columns of print lines; each line stops at its own length, like a paragraph.
            const float across = u * 3.f;
            const int column = static_cast<int>(across);
            const float inColumn = across - static_cast<float>(column);
            const int line = static_cast<int>(v * 48.f);
            const float length = 0.55f + 0.45f * Hash(column, line, 61u);
            const bool printed = inColumn > 0.08f && inColumn < 0.08f + 0.84f * length && ToLine(v + 0.5f / 48.f, 48.f) > 0.3f;
            if (printed) ink = 0.18f + 0.12f * Fractal(u, v, 64, 8, 67u);
        }
        return (0.9f + 0.06f * (fibre - 0.5f)) * (1.f - ink);
    });
    return tex;
}

std::shared_ptr<engine::Texture> Cardboard() {
    static const auto tex = Make(256, "Cardboard", [](float u, float v) {
        const float flutes = 0.5f + 0.5f * std::cos(u * 32.f * 6.2831853f);  // ridges seen through the liner
        const float fibre = Fractal(u, v, 32, 32, 71u);
        const float scuff = Fractal(u, v, 4, 4, 73u) > 0.68f ? 0.9f : 1.f;
        return (0.84f + 0.07f * flutes + 0.12f * (fibre - 0.5f)) * scuff;
    });
    return tex;
}

std::shared_ptr<engine::Texture> Foam() {
    static const auto tex = Make(256, "Foam", [](float u, float v) {
        // Cells: distance to a jittered point in each of 24 x 24 cells, dark at the centre (the pore).
        constexpr int CELLS = 24;
        const float x = u * CELLS, y = v * CELLS;
        const int cx = static_cast<int>(x), cy = static_cast<int>(y);
        float nearest = 2.f;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                const int gx = ((cx + i) % CELLS + CELLS) % CELLS, gy = ((cy + j) % CELLS + CELLS) % CELLS;
                const float px = static_cast<float>(cx + i) + Hash(gx, gy, 79u), py = static_cast<float>(cy + j) + Hash(gx, gy, 83u);
                nearest = std::min(nearest, std::hypot(x - px, y - py));
            }
        return 0.8f + 0.2f * std::clamp(nearest * 1.6f, 0.f, 1.f);
    });
    return tex;
}

std::shared_ptr<engine::Texture> Concrete() {
    static const auto tex = Make(256, "Concrete", [](float u, float v) {
        const float mottle = Fractal(u, v, 6, 6, 89u);
        const float grit = Hash(static_cast<int>(u * 256.f), static_cast<int>(v * 256.f), 97u);
        const float crack = std::abs(Fractal(u, v, 3, 3, 101u) - 0.5f) < 0.004f ? 0.9f : 1.f;
        return (0.78f + 0.22f * mottle + 0.06f * (grit - 0.5f)) * crack;
    });
    return tex;
}

std::shared_ptr<engine::Texture> Tiles() {
    static const auto tex = Make(256, "Tiles", [](float u, float v) {
        const float grout = std::min(ToLine(u, 4.f), ToLine(v, 4.f)) < 0.03f ? 0.62f : 1.f;
        const int tile = static_cast<int>(u * 4.f) + 4 * static_cast<int>(v * 4.f);
        const float tone = 0.92f + 0.08f * Hash(tile, 1, 103u);
        return (tone + 0.04f * (Fractal(u, v, 16, 16, 107u) - 0.5f)) * grout;
    });
    return tex;
}

std::shared_ptr<engine::Texture> ForestFloor() {
    static const auto tex = Make(256, "ForestFloor", [](float u, float v) {
        const float blotch = Fractal(u, v, 5, 5, 109u);
        const float leaves = Fractal(u, v, 40, 40, 113u);
        return 0.62f + 0.3f * blotch + 0.22f * (leaves - 0.5f);
    });
    return tex;
}

}  // namespace content::textures
