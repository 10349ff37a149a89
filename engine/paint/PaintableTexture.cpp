/*
 * Keeps a CPU-side paint layer for an object's mesh and colours the texels whose surface points
 * fall inside a world-space sphere. The texture is made lazily from the initial texture or colour,
 * and a surface map built from the mesh's UVs sorts the texels into a 3D grid, so a dab visits
 * only the cells near it. Dabs report a dirty rectangle and add their differences to the
 * ChannelCounters on the same object, while clear, undo and redo report a full change instead.
 * Painting saves no undo state by itself: BeginStroke or SaveState has to run before the dabs that
 * should be undone together.
 */
#include "engine/paint/PaintableTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/paint/ChannelCounter.h"
#include "engine/render/MeshFilter.h"

namespace engine {

namespace {
// Clamps first, so out-of-range colours saturate, then rounds to nearest: 0.5 gives 127.5, which
// becomes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Twice the signed area of triangle abc, positive when it runs counter-clockwise. For (0,0),
// (4,0), (0,2) it is 4 * 2 = 8, twice the area of 4.
float Edge(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Aim for about this many cells along the mesh's longest side.
constexpr float CELLS_ALONG_LONGEST = 128.f;
constexpr int MAX_CELLS_PER_AXIS = 256;
}  // namespace

// Maps covered texels to points on the mesh, grouped by grid cell. The points are in local space,
// so moving, turning or scaling the object does not make the map stale; a changed mesh or texture
// size does. The mesh pointer is not owned and serves only to tell whether the map still fits.
struct PaintableTexture::SurfaceMap {
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    int width = 0, height = 0;
    glm::vec3 origin{0.f};
    float cell = 1.f;
    glm::ivec3 dims{1};
    // Has one entry more than there are cells, so the last cell's end can be read like the others.
    // An empty cell has equal start and end.
    std::vector<uint32_t> cellStart;  // texels of cell c: [cellStart[c], cellStart[c + 1])
    std::vector<glm::vec3> position;  // local surface point, in cell order
    std::vector<uint32_t> texel;      // texel index, in cell order
    std::vector<PixelRect> cellRect;  // texels a cell covers, for the dirty rectangle

    // x runs fastest, then y, then z: with dims (4, 3, 2), cell (1, 2, 1) is (1 * 3 + 2) * 4 + 1 =
    // 21. Coordinates must already be within dims.
    int CellIndex(int x, int y, int z) const { return (z * dims.y + y) * dims.x + x; }

    // Rasterizes the triangles in UV space to find a surface point for each texel centre, then
    // sorts the points into cells. It needs as many UVs as positions, which CurrentMesh checks.
    // Where triangles overlap in UV space, the later one's point stays.
    void Build(const Mesh& m, int w, int h) {
        mesh = &m;
        meshVersion = m.Version();
        width = w;
        height = h;
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        std::vector<glm::vec3> at(n);
        // 0 is uncovered, 1 is inside a triangle, 2 is a neighbour's point borrowed at an island's
        // edge.
        std::vector<uint8_t> has(n, 0);
        const auto& pos = m.m_positions;
        const auto& uv = m.m_uvs;
        for (size_t i = 0; i + 2 < m.m_triangles.size(); i += 3) {
            uint32_t ia = m.m_triangles[i], ib = m.m_triangles[i + 1], ic = m.m_triangles[i + 2];
            glm::vec2 a = uv[ia] * glm::vec2(w, h), b = uv[ib] * glm::vec2(w, h), c = uv[ic] * glm::vec2(w, h);
            float area = Edge(a, b, c);
            // A triangle with no area in UV space covers no texel centre, and the weights below
            // divide by the area.
            if (std::abs(area) < 1e-12f) continue;
            // Centres lie at x + 0.5, hence the shift by half a texel. A triangle spanning 2.3 to
            // 5.1 gives columns floor(1.8) = 1 to ceil(4.6) = 5, slightly too wide, and the weight
            // test drops the rest. Clamping means UVs outside the unit square are cut off, not
            // wrapped.
            int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}) - 0.5f)));
            int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}) - 0.5f)));
            int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}) - 0.5f)));
            int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}) - 0.5f)));
            // A little below zero, so rounding does not leave gaps at centres lying on an edge
            // shared by two triangles.
            const float eps = -1e-5f;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    glm::vec2 p(x + 0.5f, y + 0.5f);
                    // Dividing by the signed area makes the weights positive inside for either
                    // winding, so mirrored UVs work too.
                    float wa = Edge(b, c, p) / area, wb = Edge(c, a, p) / area, wc = 1.f - wa - wb;
                    if (wa < eps || wb < eps || wc < eps) continue;
                    size_t idx = static_cast<size_t>(y) * w + x;
                    at[idx] = pos[ia] * wa + pos[ib] * wb + pos[ic] * wc;
                    has[idx] = 1;
                }
        }
        // One ring of texels around each UV island takes its neighbour's point, so filtering at the
        // island's edge does not pull in unpainted texels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t idx = static_cast<size_t>(y) * w + x;
                if (has[idx]) continue;
                const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
                for (int k = 0; k < 4; ++k) {
                    int nx = x + dx[k], ny = y + dy[k];
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    size_t nidx = static_cast<size_t>(ny) * w + nx;
                    // Only texels covered by a triangle pass their point on. Accepting 2 as well
                    // would let the ring spread across the texture as the scan moves on.
                    if (has[nidx] == 1) {
                        at[idx] = at[nidx];
                        has[idx] = 2;
                        break;
                    }
                }
            }

        // Inverted infinities, so the first covered point sets both corners.
        glm::vec3 lo(INFINITY), hi(-INFINITY);
        size_t covered = 0;
        for (size_t i = 0; i < n; ++i)
            if (has[i]) {
                lo = glm::min(lo, at[i]);
                hi = glm::max(hi, at[i]);
                ++covered;
            }
        position.clear();
        texel.clear();
        // Without covered texels the infinities must not reach the grid arithmetic. One empty cell
        // keeps the arrays consistent.
        if (covered == 0) {
            dims = glm::ivec3(1);
            cellStart.assign(2, 0);
            cellRect.assign(1, PixelRect{});
            return;
        }
        glm::vec3 extent = hi - lo;
        // The lower limit keeps the cell size above zero when all points coincide.
        float longest = std::max({extent.x, extent.y, extent.z, 1e-6f});
        cell = longest / CELLS_ALONG_LONGEST;
        origin = lo;
        // The + 1 gives the far boundary a cell of its own and a flat axis one cell. Extents 2, 1
        // and 0.5 with a cell of 2 / 128 give 129, 65 and 33 cells.
        for (int k = 0; k < 3; ++k) dims[k] = std::clamp(static_cast<int>(std::floor(extent[k] / cell)) + 1, 1, MAX_CELLS_PER_AXIS);
        const size_t cells = static_cast<size_t>(dims.x) * dims.y * dims.z;
        std::vector<uint32_t> cellOf(n, 0);
        cellStart.assign(cells + 1, 0);
        cellRect.assign(cells, PixelRect{});
        for (size_t i = 0; i < n; ++i) {
            if (!has[i]) continue;
            glm::ivec3 c = glm::clamp(glm::ivec3(glm::floor((at[i] - origin) / cell)), glm::ivec3(0), dims - 1);
            uint32_t ci = static_cast<uint32_t>(CellIndex(c.x, c.y, c.z));
            cellOf[i] = ci;
            // Counts go one slot further on, so that the running sum below turns them into starts:
            // counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
            ++cellStart[ci + 1];
            int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
            cellRect[ci].Union(PixelRect{x, y, 1, 1});
        }
        for (size_t c = 0; c < cells; ++c) cellStart[c + 1] += cellStart[c];
        position.resize(covered);
        texel.resize(covered);
        // A write cursor for each cell. Advancing cellStart itself would lose the starts that
        // lookups need.
        std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            if (!has[i]) continue;
            uint32_t slot = fill[cellOf[i]]++;
            position[slot] = at[i];
            texel[slot] = static_cast<uint32_t>(i);
        }
    }
};

// Takes over the settings only. Painted pixels, undo states and the surface map stay with the
// original.
PaintableTexture::PaintableTexture(const PaintableTexture& other)
    : Component(other),
      m_width(other.m_width),
      m_height(other.m_height),
      m_initialTexture(other.m_initialTexture),
      m_initialColor(other.m_initialColor),
      m_undoLimit(other.m_undoLimit) {}

// Defined here and not in the header because destroying the owned map needs the complete
// SurfaceMap type.
PaintableTexture::PaintableTexture() = default;
PaintableTexture::~PaintableTexture() = default;

// Const readers such as Texture() can be the first to need the pixels, so the making is delayed
// until here and runs once.
void PaintableTexture::EnsureTexture() const {
    if (m_made) return;
    m_made = true;
    const_cast<PaintableTexture*>(this)->Clear();
}

const engine::Texture& PaintableTexture::Texture() const {
    EnsureTexture();
    return m_texture;
}

engine::Texture& PaintableTexture::MutableTexture() {
    EnsureTexture();
    return m_texture;
}

// Counters compare this number with the last one they saw to know that a recount is due. A dab
// must not come through here, since it adjusts the counts itself.
void PaintableTexture::NotifyFullChange() {
    ++m_fullChange;
    m_texture.MarkAllDirty();
}

// Goes back to the initial look without touching the history, so a clear can be undone only if
// SaveState ran before it.
void PaintableTexture::Clear() {
    m_made = true;
    if (m_initialTexture) {
        if (m_texture.Width() != m_initialTexture->Width() || m_texture.Height() != m_initialTexture->Height())
            m_texture.Resize(m_initialTexture->Width(), m_initialTexture->Height());
        m_texture.SwapPixels(m_initialTexture->Data());
        // With alpha 0 the initial texture shows unchanged; otherwise the initial colour is laid
        // over it.
        uint8_t a = ToByte(m_initialColor.a);
        if (a > 0) {
            const uint8_t c[3] = {ToByte(m_initialColor.r), ToByte(m_initialColor.g), ToByte(m_initialColor.b)};
            uint8_t* px = m_texture.MutableData();
            for (size_t i = 0; i < m_texture.TexelCount() * 4; i += 4) {
                // Adding 127 before the division rounds to nearest: colour 200 at alpha 128 over
                // 100 gives (25600 + 12700 + 127) / 255 = 150.
                for (int k = 0; k < 3; ++k) px[i + k] = static_cast<uint8_t>((c[k] * a + px[i + k] * (255 - a) + 127) / 255);
                px[i + 3] = static_cast<uint8_t>(a + (px[i + 3] * (255 - a) + 127) / 255);
            }
        }
    } else {
        // A texture has at least one texel.
        const int w = std::max(1, m_width), h = std::max(1, m_height);
        if (m_texture.Width() != w || m_texture.Height() != h) m_texture.Resize(w, h);
        m_texture.Fill({ToByte(m_initialColor.r), ToByte(m_initialColor.g), ToByte(m_initialColor.b), ToByte(m_initialColor.a)});
    }
    NotifyFullChange();
}

// Each state holds all the pixels, width * height * 4 bytes, so 1024 by 1024 costs 4 MiB. The
// oldest state goes first once the limit is passed, and a new state ends the redo branch.
void PaintableTexture::SaveState() {
    if (m_undoLimit <= 0) return;
    EnsureTexture();
    m_undo.push_back(m_texture.Data());
    while (static_cast<int>(m_undo.size()) > m_undoLimit) m_undo.pop_front();
    m_redo.clear();
}

// Exchanges the current pixels with the newest state in `from` and files them in `to`, so Undo and
// Redo are the same step in opposite directions. The stacks' combined size stays the same, which
// is why no limit is applied here.
bool PaintableTexture::StepHistory(std::deque<std::vector<uint8_t>>& from, std::deque<std::vector<uint8_t>>& to) {
    if (from.empty()) return false;
    if (from.back().size() != m_texture.Data().size()) {  // the texture was resized since
        from.clear();
        return false;
    }
    to.push_back(m_texture.SwapPixels(std::move(from.back())));
    from.pop_back();
    NotifyFullChange();
    return true;
}

bool PaintableTexture::Undo() { return StepHistory(m_undo, m_redo); }
bool PaintableTexture::Redo() { return StepHistory(m_redo, m_undo); }

void PaintableTexture::ClearStates() {
    m_undo.clear();
    m_redo.clear();
}

// Called with the same id for every dab of a stroke, it saves once, before the first dab. Only the
// latest id is remembered, so ids 1, 2, 1 save three times.
void PaintableTexture::BeginStroke(uint64_t strokeId) {
    if (strokeId == m_lastStroke) return;
    m_lastStroke = strokeId;
    SaveState();
}

// Null unless the mesh has triangles and one UV per position, because positions and UVs are read
// with the same indices. The pointer is borrowed from the MeshFilter.
const Mesh* PaintableTexture::CurrentMesh() const {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->SharedMesh()) return nullptr;
    const Mesh* mesh = filter->SharedMesh().get();
    if (mesh->m_uvs.size() != mesh->m_positions.size() || mesh->m_triangles.empty()) return nullptr;
    return mesh;
}

// Returns the map for the present mesh and texture size, rebuilding it only when one of them
// changed. The map stays owned by this component, and without a usable mesh it is freed.
PaintableTexture::SurfaceMap* PaintableTexture::Map() {
    EnsureTexture();
    const Mesh* mesh = CurrentMesh();
    if (!mesh) {
        m_map.reset();
        return nullptr;
    }
    if (!m_map || m_map->mesh != mesh || m_map->meshVersion != mesh->Version() || m_map->width != m_texture.Width() ||
        m_map->height != m_texture.Height()) {
        if (!m_map) m_map = std::make_unique<SurfaceMap>();
        m_map->Build(*mesh, m_texture.Width(), m_texture.Height());
    }
    return m_map.get();
}

// Builds the map ahead of time, so the first dab does not have to wait for it.
void PaintableTexture::Prepare() { Map(); }

// Includes the borrowed ring around each UV island, so it can exceed the number of texels inside
// triangles.
size_t PaintableTexture::CoveredTexels() {
    SurfaceMap* map = Map();
    return map ? map->texel.size() : 0;
}

void PaintableTexture::SyncCounters(std::vector<ChannelCounter*>& counters) {
    for (ChannelCounter* c : counters) c->SyncForPaint();
}

// Center and radius are in world space, and the result is the number of texels whose bytes really
// changed; painting the same opaque colour twice returns 0 the second time. Cells are culled in
// local space, and single texels are tested only where a cell is not wholly inside.
size_t PaintableTexture::PaintSphere(const glm::vec3& center, float radius, const glm::vec4& color, float softEdge) {
    if (radius <= 0.f) return 0;
    SurfaceMap* map = Map();
    if (!map || map->texel.empty()) return 0;
    std::vector<ChannelCounter*> counters = Owner().GetComponents<ChannelCounter>();
    // Has to come before the first texel is written: the dab adds differences, which are right
    // only on top of counts that match the old pixels.
    SyncCounters(counters);

    const Transform& t = GetTransform();
    glm::vec3 scale = glm::abs(t.LossyScale());
    float minScale = std::min({scale.x, scale.y, scale.z});
    float maxScale = std::max({scale.x, scale.y, scale.z});
    // An axis scaled to zero has no inverse, and the local radius would divide by it.
    if (minScale <= 1e-12f) return 0;
    // With equal scales a world sphere is a local sphere too, so distances can be compared in
    // local space without transforming each point.
    const bool uniform = maxScale <= minScale * (1.f + 1e-4f);
    const glm::mat4 toWorld = t.LocalToWorldMatrix();
    const glm::vec3 c = t.InverseTransformPoint(center);
    // Scales 1, 2 and 4 with radius 2 give r = 2: the sphere reaches 2, 1 and 0.5 along the local
    // axes, all within r.
    const float r = radius / minScale;  // local radius that surely contains the world sphere
    const float r2 = r * r, worldR2 = radius * radius;
    // Inside this radius the brush is whole; beyond it the alpha eases to nothing at the rim.
    const float soft = std::clamp(softEdge, 0.f, 1.f);
    const float worldInner = radius * (1.f - soft);
    const float inner2 = uniform ? r * r * (1.f - soft) * (1.f - soft) : 0.f;
    const float worldInner2 = worldInner * worldInner;

    // With origin 0, cell 1/128, centre 0.5 and r 0.1, this axis runs from floor(51.2) = 51 to
    // floor(76.8) = 76. A sphere beside the grid ends up with lo above hi after the clamping.
    glm::ivec3 lo = glm::ivec3(glm::floor((c - r - map->origin) / map->cell));
    glm::ivec3 hi = glm::ivec3(glm::floor((c + r - map->origin) / map->cell));
    lo = glm::max(lo, glm::ivec3(0));
    hi = glm::min(hi, map->dims - 1);
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return 0;

    const uint8_t br = ToByte(color.r), bg = ToByte(color.g), bb = ToByte(color.b), ba = ToByte(color.a);
    if (ba == 0) return 0;

    // One counter's differences for this dab. The threshold is an int because ThresholdByte may
    // return 256, which no byte reaches.
    struct Tally {
        int th;
        int64_t d[4] = {0, 0, 0, 0};
    };
    std::vector<Tally> tallies;
    tallies.reserve(counters.size());
    for (ChannelCounter* k : counters) tallies.push_back(Tally{k->m_thresholdByte});
    const uint8_t brushBytes[4] = {br, bg, bb, 255};
    uint32_t brushWord;
    std::memcpy(&brushWord, brushBytes, 4);

    // The new value depends on the old one and the alpha laid only, and painted texels come in runs
    // of one value, so each run of equal old values and alphas is blended once and counted once.
    uint32_t runOld = 0, runNew = 0;
    // No real alpha is -1, so the first texel starts a new run.
    int runAlpha = -1;
    size_t runLength = 0;
    // Lays the brush over one texel. Red 255 at alpha 128 over 0 gives (32640 + 127) / 255 = 128,
    // and the alpha channel builds up towards 255 with repeated dabs.
    auto blend = [&](uint32_t oldWord, int alpha) -> uint32_t {
        if (alpha == 255) return brushWord;
        const int keep = 255 - alpha;
        uint8_t o[4];
        std::memcpy(o, &oldWord, 4);
        uint8_t nv[4] = {static_cast<uint8_t>((br * alpha + 127 + o[0] * keep) / 255),
                         static_cast<uint8_t>((bg * alpha + 127 + o[1] * keep) / 255),
                         static_cast<uint8_t>((bb * alpha + 127 + o[2] * keep) / 255),
                         static_cast<uint8_t>(alpha + (o[3] * keep + 127) / 255)};
        uint32_t w;
        std::memcpy(&w, nv, 4);
        return w;
    };
    // Each channel gains or loses the whole run when its value crosses the threshold. With
    // threshold 128, 40 texels going from red 100 to 200 add 40; from 130 to 200 they add 0.
    auto flush = [&]() {
        if (runLength == 0 || runOld == runNew) return;
        uint8_t o[4], nv[4];
        std::memcpy(o, &runOld, 4);
        std::memcpy(nv, &runNew, 4);
        const int64_t n = static_cast<int64_t>(runLength);
        for (Tally& tl : tallies)
            for (int k = 0; k < 4; ++k) tl.d[k] += n * ((nv[k] >= tl.th) - (o[k] >= tl.th));
    };

    uint8_t* px = m_texture.MutableData();
    size_t changed = 0;
    PixelRect dirty;
    auto dab = [&](uint8_t* q, int alpha) __attribute__((always_inline)) {
        uint32_t oldWord;
        std::memcpy(&oldWord, q, 4);
        if (oldWord != runOld || alpha != runAlpha || runLength == 0) {
            flush();
            runOld = oldWord;
            runAlpha = alpha;
            runNew = blend(oldWord, alpha);
            runLength = 0;
        }
        // A texel already at its final value is neither written nor counted, so it cannot widen
        // the dirty rectangle.
        if (runNew == runOld) return;
        std::memcpy(q, &runNew, 4);
        ++runLength;
        ++changed;
    };
    // The alpha at a squared distance past the whole part: smoothstep down to 0 at the rim, so a
    // dab has no edge and overlapping dabs leave no seam.
    auto rimAlpha = [&](float d2, float in2, float out2) {
        const float d = std::sqrt(d2), in = std::sqrt(in2), out = std::sqrt(out2);
        // The lower limit avoids a division by zero when the rim is too thin to measure. Halfway
        // through the rim u is 0.5, the curve gives 0.5, and a brush alpha of 255 becomes 128.
        const float u = std::clamp((out - d) / std::max(out - in, 1e-9f), 0.f, 1.f);
        return static_cast<int>(static_cast<float>(ba) * u * u * (3.f - 2.f * u) + 0.5f);
    };
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) {
                int ci = map->CellIndex(x, y, z);
                uint32_t begin = map->cellStart[ci], end = map->cellStart[ci + 1];
                if (begin == end) continue;
                // Cells wholly inside the whole part of the sphere skip the per-texel test.
                glm::vec3 cmin = map->origin + glm::vec3(x, y, z) * map->cell;
                glm::vec3 cmax = cmin + map->cell;
                // If even the cell's nearest point is outside the sphere, none of its texels can
                // be reached.
                glm::vec3 nearest = glm::clamp(c, cmin, cmax);
                if (glm::dot(nearest - c, nearest - c) > r2) continue;
                // The distance to the farthest corner, taken per axis: if that corner is inside,
                // the whole cell is.
                glm::vec3 far = glm::max(glm::abs(cmin - c), glm::abs(cmax - c));
                bool allInside = uniform && glm::dot(far, far) <= (soft > 0.f ? inner2 : r2);
                size_t before = changed;
                const uint32_t* texel = map->texel.data();
                if (allInside) {
                    for (uint32_t i = begin; i < end; ++i) dab(px + static_cast<size_t>(texel[i]) * 4, ba);
                } else {
                    for (uint32_t i = begin; i < end; ++i) {
                        const glm::vec3& p = map->position[i];
                        float d2, in2, out2;
                        if (uniform) {
                            glm::vec3 d = p - c;
                            d2 = glm::dot(d, d), in2 = inner2, out2 = r2;
                        } else {
                            // Unequal scales turn the world sphere into a local ellipsoid, so the
                            // distance has to be measured in world space.
                            glm::vec3 d = glm::vec3(toWorld * glm::vec4(p, 1.f)) - center;
                            d2 = glm::dot(d, d), in2 = worldInner2, out2 = worldR2;
                        }
                        if (d2 > out2) continue;
                        const int alpha = soft > 0.f && d2 > in2 ? rimAlpha(d2, in2, out2) : ba;
                        if (alpha > 0) dab(px + static_cast<size_t>(texel[i]) * 4, alpha);
                    }
                }
                // Takes the rectangle of the whole cell, which may exceed the changed texels but
                // never misses one.
                if (changed != before) dirty.Union(map->cellRect[ci]);
            }
    // The last run has no following texel to close it, so its differences would be lost without
    // this call.
    flush();
    if (changed == 0) return 0;
    // Marks only the painted region and leaves the full-change number alone, so counters keep
    // their adjusted counts instead of scanning the texture again.
    m_texture.MarkDirty(dirty);
    for (size_t k = 0; k < counters.size(); ++k) {
        ChannelCounts& counts = counters[k]->m_counts;
        counts.red += tallies[k].d[0];
        counts.green += tallies[k].d[1];
        counts.blue += tallies[k].d[2];
        counts.alpha += tallies[k].d[3];
    }
    return changed;
}

bool PaintableTexture::Raycast(const glm::vec3& a, const glm::vec3& b, float& tOut) const {
    const Mesh* mesh = CurrentMesh();
    if (!mesh) return false;
    const Transform& t = GetTransform();
    // The hit's fraction along the segment is the same in local space.
    glm::vec3 o = t.InverseTransformPoint(a);
    glm::vec3 d = t.InverseTransformPoint(b) - o;
    float best = INFINITY;
    const auto& pos = mesh->m_positions;
    const auto& tri = mesh->m_triangles;
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        const glm::vec3& p0 = pos[tri[i]];
        glm::vec3 e1 = pos[tri[i + 1]] - p0, e2 = pos[tri[i + 2]] - p0;
        glm::vec3 pv = glm::cross(d, e2);
        float det = glm::dot(e1, pv);
        // The segment is parallel to the triangle's plane, or the triangle has no area.
        if (std::abs(det) < 1e-12f) continue;
        float inv = 1.f / det;
        glm::vec3 tv = o - p0;
        float u = glm::dot(tv, pv) * inv;
        if (u < 0.f || u > 1.f) continue;
        glm::vec3 qv = glm::cross(tv, e1);
        float v = glm::dot(d, qv) * inv;
        if (v < 0.f || u + v > 1.f) continue;
        float s = glm::dot(e2, qv) * inv;
        // d is not normalized, so s is already the fraction, and hits before a or past b fall
        // outside 0 to 1.
        if (s >= 0.f && s <= 1.f && s < best) best = s;
    }
    if (!std::isfinite(best)) return false;
    tOut = best;
    return true;
}

// Encloses the eight transformed corners of the local box, so for a turned object it can be larger
// than the mesh itself. Without a usable mesh it is a default Bounds.
Bounds PaintableTexture::WorldBounds() const {
    Bounds out;
    const Mesh* mesh = CurrentMesh();
    if (!mesh) return out;
    Bounds local = mesh->GetBounds();
    // Zero extents may mean that the mesh's bounds were not filled in, so they are gathered from
    // the positions, starting at the first one.
    if (local.extents == glm::vec3(0.f) && !mesh->m_positions.empty()) {
        local.center = mesh->m_positions[0];
        for (const glm::vec3& p : mesh->m_positions) local.Encapsulate(p);
    }
    const Transform& t = GetTransform();
    bool first = true;
    for (int k = 0; k < 8; ++k) {
        // The three bits of k pick the sign for x, y and z: k = 5 gives (+, -, +).
        glm::vec3 corner = local.center + local.extents * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
        glm::vec3 w = t.TransformPoint(corner);
        if (first) {
            // The box starts at the first corner; growing the default one would pull its own
            // centre into the result.
            out.center = w;
            first = false;
        } else {
            out.Encapsulate(w);
        }
    }
    return out;
}

}  // namespace engine
