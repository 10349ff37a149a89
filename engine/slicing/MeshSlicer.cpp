/*
 * Classifies each vertex by its signed distance to the plane, splits every triangle into a part
 * per side, and rebuilds each side as its own mesh. SliceMesh drives this: each part goes through
 * EmitPolygon into a Half, which also records the directed edges lying on the plane. One Welder
 * serves both halves, so a position on the plane has the same id on either side. Cap needs the
 * complete boundary, so it runs after the last triangle; it chains the edges with Loops and fills
 * them with EarClip.
 */
#include "engine/slicing/MeshSlicer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace engine {

namespace {

// Orders the ends first, so (7, 3) and (3, 7) give one key and the two triangles sharing an edge
// find the same entry.
uint64_t EdgeKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

// Points on the plane, merged by position so that split vertices (seams, flat-shaded faces) close.
class Welder {
public:
    // The tolerance is both the merge radius and the cell size, so it must be above zero.
    explicit Welder(float tolerance) : m_tol(tolerance) {}
    // Returns the id of a stored point within the tolerance, or stores p under a new id. Two
    // points that close can lie at most one cell apart on each axis, so looking through the 27
    // cells around p is enough. The first point stored stands for later ones near it and is not
    // moved.
    int Id(const glm::vec3& p) {
        glm::ivec3 c = glm::ivec3(glm::floor(p / m_tol));
        for (int dz = -1; dz <= 1; ++dz)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    auto it = m_cells.find(Key(c + glm::ivec3(dx, dy, dz)));
                    if (it == m_cells.end()) continue;
                    for (int id : it->second)
                        if (glm::dot(m_points[id] - p, m_points[id] - p) <= m_tol * m_tol) return id;
                }
        int id = static_cast<int>(m_points.size());
        m_points.push_back(p);
        m_cells[Key(c)].push_back(id);
        return id;
    }
    const glm::vec3& Point(int id) const { return m_points[static_cast<size_t>(id)]; }

private:
    // Packs 21 low bits of each coordinate. Distant cells may wrap to the same key, which costs
    // extra comparisons but merges nothing, because Id still checks the real distance.
    static uint64_t Key(const glm::ivec3& c) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(c.x) & 0x1FFFFF) << 42) |
               (static_cast<uint64_t>(static_cast<uint32_t>(c.y) & 0x1FFFFF) << 21) |
               (static_cast<uint64_t>(static_cast<uint32_t>(c.z) & 0x1FFFFF));
    }
    float m_tol;
    std::vector<glm::vec3> m_points;
    std::unordered_map<uint64_t, std::vector<int>> m_cells;
};

// One side of the cut while it is being built. It refers to the source mesh, which must outlive
// it, and fills normals, UVs and colours only when the source has them, so those arrays stay
// parallel to the positions.
struct Half {
    const Mesh& src;
    Mesh out;
    // Source vertex to output vertex; -1 until that vertex is first used on this side.
    std::vector<int32_t> remap;
    std::unordered_map<uint64_t, uint32_t> cut;  // edge → vertex made on it
    std::vector<std::pair<int, int>> boundary;   // on-plane edges, as welded point ids

    explicit Half(const Mesh& m) : src(m), remap(m.VertexCount(), -1) {}

    // Copies a source vertex on first use and returns the same output index afterwards, so
    // triangles that shared a vertex still share it.
    uint32_t Original(uint32_t i) {
        if (remap[i] >= 0) return static_cast<uint32_t>(remap[i]);
        uint32_t n = static_cast<uint32_t>(out.m_positions.size());
        out.m_positions.push_back(src.m_positions[i]);
        if (!src.m_normals.empty()) out.m_normals.push_back(src.m_normals[i]);
        if (!src.m_uvs.empty()) out.m_uvs.push_back(src.m_uvs[i]);
        if (!src.m_colors.empty()) out.m_colors.push_back(src.m_colors[i]);
        remap[i] = static_cast<int32_t>(n);
        return n;
    }

    // Vertex at fraction t from a to b, where a < b so both sides interpolate the same way.
    uint32_t OnEdge(uint32_t a, uint32_t b, float t) {
        uint64_t key = EdgeKey(a, b);
        // The second triangle on this edge gets the vertex made for the first, which keeps the
        // surface joined along the cut.
        if (auto it = cut.find(key); it != cut.end()) return it->second;
        uint32_t n = static_cast<uint32_t>(out.m_positions.size());
        out.m_positions.push_back(glm::mix(src.m_positions[a], src.m_positions[b], t));
        if (!src.m_normals.empty()) {
            glm::vec3 nn = glm::mix(src.m_normals[a], src.m_normals[b], t);
            float len = glm::length(nn);
            // Opposite normals can blend to nearly zero, and dividing by that length would give no
            // usable direction, so the normal of a is taken instead.
            out.m_normals.push_back(len > 1e-12f ? nn / len : src.m_normals[a]);
        }
        if (!src.m_uvs.empty()) out.m_uvs.push_back(glm::mix(src.m_uvs[a], src.m_uvs[b], t));
        if (!src.m_colors.empty()) out.m_colors.push_back(glm::mix(src.m_colors[a], src.m_colors[b], t));
        cut.emplace(key, n);
        return n;
    }
};

struct PolyVertex {
    uint32_t index;  // in the half
    int point;       // welded on-plane id, or -1
};

// Adds one clipped triangle part, which has three or four corners and is convex, so a fan from the
// first corner fills it. Corners 0, 1, 2, 3 give the triangles 0-1-2 and 0-2-3. The input winding
// is kept.
void EmitPolygon(Half& h, const std::vector<PolyVertex>& poly) {
    for (size_t k = 1; k + 1 < poly.size(); ++k) {
        h.out.m_triangles.push_back(poly[0].index);
        h.out.m_triangles.push_back(poly[k].index);
        h.out.m_triangles.push_back(poly[k + 1].index);
    }
    for (size_t k = 0; k < poly.size(); ++k) {
        const PolyVertex& a = poly[k];
        const PolyVertex& b = poly[(k + 1) % poly.size()];
        // Only edges with both ends on the plane are open after the cut. They keep the direction
        // of the polygon, which Loops relies on for cancelling and chaining. Ends welded to one id
        // have no length and are left out.
        if (a.point >= 0 && b.point >= 0 && a.point != b.point) h.boundary.emplace_back(a.point, b.point);
    }
}

// Boundary edges → closed loops of point ids. Edges meeting their reverse (shared by two pieces of
// the same side) cancel; chains that do not close are dropped.
std::vector<std::vector<int>> Loops(const std::vector<std::pair<int, int>>& edges) {
    // Counts repeats of a directed edge, so one reverse edge cancels just one of them: (1,2),
    // (1,2), (2,1) leaves a single (1,2).
    std::map<std::pair<int, int>, int> count;
    for (auto [a, b] : edges) {
        auto rev = count.find({b, a});
        if (rev != count.end() && rev->second > 0) {
            if (--rev->second == 0) count.erase(rev);
        } else {
            ++count[{a, b}];
        }
    }
    std::unordered_map<int, std::vector<int>> next;
    for (auto& [e, n] : count)
        for (int k = 0; k < n; ++k) next[e.first].push_back(e.second);
    std::vector<std::vector<int>> loops;
    // Each walk takes edges out of the lists as it follows them, so no edge ends up in two loops.
    // The map itself gains no entries here, which keeps the iteration valid.
    for (auto& [start, outs] : next) {
        while (!outs.empty()) {
            std::vector<int> loop{start};
            int cur = outs.back();
            outs.pop_back();
            bool closed = false;
            while (true) {
                if (cur == start) {
                    closed = true;
                    break;
                }
                loop.push_back(cur);
                auto it = next.find(cur);
                if (it == next.end() || it->second.empty()) break;
                int nx = it->second.back();
                it->second.pop_back();
                cur = nx;
                if (loop.size() > edges.size() + 1) break;
            }
            // Fewer than three points enclose no area, so such a loop has nothing to cap.
            if (closed && loop.size() >= 3) loops.push_back(std::move(loop));
        }
    }
    return loops;
}

// Shoelace sum: positive for counter-clockwise points, negative for clockwise. The square (0,0),
// (1,0), (1,1), (0,1) sums to 2 and returns 1. The sum is kept in double because large products
// can nearly cancel.
double SignedArea(const std::vector<glm::vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::vec2& u = p[i];
        const glm::vec2& v = p[(i + 1) % p.size()];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return a * 0.5;
}

// Twice the signed area of a, b, c: above zero for a left turn at b, zero when they are in line.
float Cross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Expects a, b, c counter-clockwise. A point on the border counts as inside, so EarClip will not
// cut an ear whose side touches another corner.
bool InTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a simple polygon given counter-clockwise; appends index triples into `pts`.
void EarClip(const std::vector<glm::vec2>& pts, std::vector<uint32_t>& out) {
    std::vector<uint32_t> idx(pts.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i);
    float scale = 0;
    for (const auto& p : pts) scale = std::max({scale, std::abs(p.x), std::abs(p.y)});
    // The cross product is an area, so its threshold grows with the square of the coordinates: a
    // largest coordinate of 2 gives 4e-12.
    const float eps = 1e-12f * std::max(scale * scale, 1e-12f);
    size_t guard = 0;
    // A pass either removes one corner or ends the loop; the guard is a further bound on the
    // number of passes.
    while (idx.size() > 3 && guard++ < pts.size() * pts.size() + 8) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
            float cr = Cross(pts[a], pts[b], pts[c]);
            // Reflex or collinear: not an ear. Collinear points stay, so the cap shares every edge
            // of the cut and the half stays closed.
            if (cr <= eps) continue;
            bool blocked = false;
            for (uint32_t o : idx) {
                if (o == a || o == b || o == c) continue;
                if (InTriangle(pts[o], pts[a], pts[b], pts[c])) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;
    }
    if (idx.size() == 3) {
        if (Cross(pts[idx[0]], pts[idx[1]], pts[idx[2]]) > eps) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    } else {
        // Reached with more than three corners when no ear was found; the rest is filled as a fan.
        // With fewer than three the loop adds nothing.
        for (size_t k = 1; k + 1 < idx.size(); ++k) out.insert(out.end(), {idx[0], idx[k], idx[k + 1]});
    }
}

// Closes one half. capNormal must have unit length and point away from that half; origin is the
// point that lands in the middle of the UV square.
void Cap(Half& h, const Welder& welder, const glm::vec3& capNormal, const glm::vec3& origin, float uvScale,
         const SliceOptions& options) {
    std::vector<std::vector<int>> loops = Loops(h.boundary);
    if (loops.empty()) return;
    // Crossing with an axis close to capNormal would give almost no length to normalise, so a
    // mostly vertical normal uses X in place of Y. With v = capNormal × u, counter-clockwise in
    // (u, v) is also counter-clockwise seen from outside the half.
    glm::vec3 u = std::abs(capNormal.y) < 0.9f ? glm::cross(glm::vec3(0, 1, 0), capNormal) : glm::cross(glm::vec3(1, 0, 0), capNormal);
    u = glm::normalize(u);
    glm::vec3 v = glm::cross(capNormal, u);
    std::vector<std::vector<glm::vec2>> flat(loops.size());
    std::vector<double> area(loops.size());
    size_t largest = 0;
    for (size_t l = 0; l < loops.size(); ++l) {
        for (int id : loops[l]) {
            glm::vec3 p = welder.Point(id) - origin;
            flat[l].emplace_back(glm::dot(p, u), glm::dot(p, v));
        }
        area[l] = SignedArea(flat[l]);
        if (std::abs(area[l]) > std::abs(area[largest])) largest = l;
    }
    // The loop with the largest area is taken as an outline, and its sign marks the other
    // outlines. A cut through two separate legs gives two loops of one sign, and each gets its own
    // cap.
    const bool outerPositive = area[largest] > 0;
    for (size_t l = 0; l < loops.size(); ++l) {
        if ((area[l] > 0) != outerPositive || area[l] == 0) continue;  // a hole: the outer cap covers it
        std::vector<glm::vec2> pts = flat[l];
        std::vector<int> ids = loops[l];
        // EarClip needs counter-clockwise input. Points and ids are reversed together so that
        // entry k of both still means the same corner.
        if (area[l] < 0) {
            std::reverse(pts.begin(), pts.end());
            std::reverse(ids.begin(), ids.end());
        }
        // The cap gets its own vertices, since the surface vertices at the same positions carry
        // other normals and UVs. EarClip counts from zero, so base shifts its indices to these
        // vertices.
        uint32_t base = static_cast<uint32_t>(h.out.m_positions.size());
        for (size_t k = 0; k < ids.size(); ++k) {
            h.out.m_positions.push_back(welder.Point(ids[k]));
            if (!h.src.m_normals.empty()) h.out.m_normals.push_back(capNormal);
            // With a scale of 4, a point 1 unit from the origin along u gets 1 / 4 + 0.5 = 0.75.
            if (!h.src.m_uvs.empty()) h.out.m_uvs.push_back(pts[k] / uvScale + glm::vec2(0.5f));
            if (!h.src.m_colors.empty()) h.out.m_colors.push_back(options.capColor);
        }
        std::vector<uint32_t> tris;
        EarClip(pts, tris);
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            uint32_t a = base + tris[t], b = base + tris[t + 1], c = base + tris[t + 2];
            const auto& P = h.out.m_positions;
            // Front faces wind so that cross(b - a, c - a) points out of the half.
            if (glm::dot(glm::cross(P[b] - P[a], P[c] - P[a]), capNormal) < 0) std::swap(b, c);
            h.out.m_triangles.insert(h.out.m_triangles.end(), {a, b, c});
        }
    }
}

}  // namespace

std::optional<SliceResult> SliceMesh(const Mesh& mesh, const glm::vec3& point, const glm::vec3& normalIn,
                                     const SliceOptions& options) {
    float len = glm::length(normalIn);
    // Written as a negated comparison so that a NaN length is turned away as well.
    if (!(len > 1e-12f) || mesh.m_triangles.empty()) return std::nullopt;
    const glm::vec3 n = normalIn / len;
    const auto& P = mesh.m_positions;

    glm::vec3 lo = P.empty() ? glm::vec3(0) : P[0], hi = lo;
    for (const glm::vec3& p : P) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-6f});
    // Tolerances follow the longest side of the bounds: a mesh 2 units long has 2e-5 here and a
    // weld radius of 2e-4.
    const float onPlane = 1e-5f * size;

    std::vector<float> d(P.size());
    std::vector<int8_t> s(P.size());
    bool anyPos = false, anyNeg = false;
    for (size_t i = 0; i < P.size(); ++i) {
        d[i] = glm::dot(P[i] - point, n);
        s[i] = d[i] > onPlane ? 1 : (d[i] < -onPlane ? -1 : 0);
        if (s[i] == 0) d[i] = 0.f;
        anyPos |= s[i] > 0;
        anyNeg |= s[i] < 0;
    }
    // A plane that merely touches the mesh leaves one sign missing and ends here, before anything
    // is built.
    if (!anyPos || !anyNeg) return std::nullopt;

    Welder welder(onPlane * 10.f);
    std::vector<int> vertexPoint(P.size(), -1);
    // Both halves read this cache, so they get the same point id for a crossed edge.
    std::unordered_map<uint64_t, int> edgePoint;
    auto pointOfVertex = [&](uint32_t i) {
        if (vertexPoint[i] < 0) vertexPoint[i] = welder.Id(P[i]);
        return vertexPoint[i];
    };

    Half pos(mesh), neg(mesh);
    std::vector<PolyVertex> poly;
    for (size_t t = 0; t + 2 < mesh.m_triangles.size(); t += 3) {
        const uint32_t v[3] = {mesh.m_triangles[t], mesh.m_triangles[t + 1], mesh.m_triangles[t + 2]};
        const int sv[3] = {s[v[0]], s[v[1]], s[v[2]]};
        if (sv[0] == 0 && sv[1] == 0 && sv[2] == 0) {
            // Lying in the plane: it bounds the half it faces away from.
            glm::vec3 fn = glm::cross(P[v[1]] - P[v[0]], P[v[2]] - P[v[0]]);
            // Its edges enter the boundary too, where they cancel against those of the
            // neighbouring faces, so Cap does not lay a second surface over this one.
            Half& h = glm::dot(fn, n) < 0 ? pos : neg;
            poly.clear();
            for (uint32_t i : v) poly.push_back({h.Original(i), pointOfVertex(i)});
            EmitPolygon(h, poly);
            continue;
        }
        // Walks the corners once per side, keeping those on that side or on the plane and adding a
        // point wherever an edge changes sign. For signs +, -, - the positive side gets a triangle
        // and the negative side a quad, and their shared cut edge runs in opposite directions.
        for (int side : {1, -1}) {
            Half& h = side > 0 ? pos : neg;
            poly.clear();
            bool has = false;
            for (int k = 0; k < 3; ++k) {
                int j = (k + 1) % 3;
                if (sv[k] * side >= 0) {
                    poly.push_back({h.Original(v[k]), sv[k] == 0 ? pointOfVertex(v[k]) : -1});
                    has |= sv[k] != 0;
                }
                if (sv[k] * sv[j] < 0) {
                    uint32_t a = std::min(v[k], v[j]), b = std::max(v[k], v[j]);
                    // Fraction from a to b where the distance reaches zero: distances 3 and -1
                    // give 3 / 4 = 0.75. The signs differ strictly, so the divisor is not zero.
                    float ta = d[a] / (d[a] - d[b]);
                    uint64_t key = EdgeKey(a, b);
                    auto it = edgePoint.find(key);
                    int id = it != edgePoint.end() ? it->second : (edgePoint[key] = welder.Id(glm::mix(P[a], P[b], ta)));
                    poly.push_back({h.OnEdge(a, b, ta), id});
                }
            }
            // A triangle that only touches the plane from the other side brings one or two
            // on-plane corners and no area, so it is skipped.
            if (has && poly.size() >= 3) EmitPolygon(h, poly);
        }
    }
    // The sign test counts vertices that no triangle uses, so a side can still come out empty
    // here.
    if (pos.out.m_triangles.empty() || neg.out.m_triangles.empty()) return std::nullopt;

    if (options.cap) {
        const float uvScale = size;
        // The positive half lies on the side n points to, so its open face looks along -n; the
        // negative half is the mirror case.
        Cap(pos, welder, -n, point, uvScale, options);
        Cap(neg, welder, n, point, uvScale, options);
    }
    SliceResult result;
    for (auto [half, suffix, slot] : {std::tuple{&pos, "_pos", &result.positive}, std::tuple{&neg, "_neg", &result.negative}}) {
        half->out.m_name = mesh.m_name + suffix;
        // Comes after capping so that the bounds cover the final vertices, and before the mesh is
        // moved out.
        half->out.RecalculateBounds();
        *slot = std::make_shared<Mesh>(std::move(half->out));
    }
    return result;
}

}  // namespace engine
