/*
 * Builds the triangles of graphics and images in screen pixels, and answers visibility, colour and
 * hit queries. BuildMesh resolves rectangle, colour and canvas scale, then hands them to the
 * virtual BuildMeshIn, which callers with resolved values can use directly. Image first fits the
 * rectangle to the sprite's aspect if asked, then emits slices, a filled part or one quad through
 * MeshWriter.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Appends to a vector it does not own. A fraction from 0 to 1 gives both the position and the
// texture coordinate, so a partial quad shows the matching part of the sprite instead of squeezing
// all of it.
struct MeshWriter {
    std::vector<UiVertex>& out;
    Rect rect;                 // screen rectangle the fractions refer to
    const Sprite* sprite;
    glm::vec4 color;

    glm::vec2 Uv(glm::vec2 f) const { return sprite ? sprite->Uv(f) : f; }
    UiVertex At(glm::vec2 f) const { return UiVertex{rect.Min() + f * rect.Size(), Uv(f), color}; }
    UiVertex At(glm::vec2 pos, glm::vec2 uvFraction) const { return UiVertex{pos, Uv(uvFraction), color}; }
    void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    }
    // Quad between fractions f0 (lower left) and f1 (upper right) of the rectangle.
    void Quad(glm::vec2 f0, glm::vec2 f1) {
        // Both triangles run counter-clockwise with y up and share the diagonal from f0 to f1.
        Triangle(At(f0), At({f1.x, f0.y}), At(f1));
        Triangle(At(f0), At(f1), At({f0.x, f1.y}));
    }
    void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1) {
        UiVertex a = At(p0, uv0), b = At({p1.x, p0.y}, {uv1.x, uv0.y}), c = At(p1, uv1), d = At({p0.x, p1.y}, {uv0.x, uv1.y});
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// Point where a ray from the centre of the square [-1, 1]² at `angle` leaves it.
glm::vec2 SquareEdge(float angle) {
    glm::vec2 d(std::cos(angle), std::sin(angle));
    // Stretches the larger component to 1: at 30 degrees d is about (0.87, 0.5) and the result
    // about (1, 0.58), on the right edge. A unit vector never has both components zero, so the
    // division is defined.
    float t = 1.f / std::max(std::abs(d.x), std::abs(d.y));
    return d * t;
}

}  // namespace

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::IsVisible() const {
    if (!IsActiveAndEnabled()) return false;
    RectTransform* rt = GetRectTransform();
    if (!rt || !rt->GetCanvas()) return false;
    Rect r = rt->CanvasRect();
    return r.width > 0.f && r.height > 0.f;
}

glm::vec4 Graphic::DrawColor() const {
    glm::vec4 c = m_color * m_tint;
    c.a *= ResolveGroups(Owner()).alpha;
    return c;
}

bool Graphic::RaycastHit(glm::vec2 screenPoint) const {
    RectTransform* rt = GetRectTransform();
    return rt && rt->ScreenRect().Contains(screenPoint);
}

void Graphic::BuildMesh(std::vector<UiVertex>& out) const {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Canvas* canvas = rt->GetCanvas();
    BuildMeshIn(out, rt->ScreenRect(), DrawColor(), canvas ? canvas->ScaleFactor() : 1.f);
}

void Graphic::BuildMeshIn(std::vector<UiVertex>& out, const Rect& screenRect, glm::vec4 color, float) const {
    MeshWriter w{out, screenRect, nullptr, color};
    w.Quad({0.f, 0.f}, {1.f, 1.f});
}

std::shared_ptr<const Texture> Image::MainTexture() const { return m_sprite ? m_sprite->texture : nullptr; }

void Image::BuildMeshIn(std::vector<UiVertex>& out, const Rect& screenRect, glm::vec4 color, float canvasScale) const {
    Rect rect = screenRect;
    const Sprite* sprite = m_sprite.get();
    const glm::vec2 texels = sprite ? sprite->Size() : glm::vec2(0.f);
    // Shortens the side that is too long and centres the result: a square sprite in a 200 by 100
    // rectangle gets w = 100 and x moves by 50. The size checks guard the divisions below.
    if (m_preserveAspect && texels.x > 0.f && texels.y > 0.f && rect.height > 0.f) {
        float aspect = texels.x / texels.y;
        if (rect.width / rect.height > aspect) {
            float w = rect.height * aspect;
            rect.x += (rect.width - w) * 0.5f;
            rect.width = w;
        } else {
            float h = rect.width / aspect;
            rect.y += (rect.height - h) * 0.5f;
            rect.height = h;
        }
    }
    MeshWriter w{out, rect, sprite, color};

    if (m_type == ImageType::Sliced && sprite && sprite->border != glm::vec4(0.f) && texels.x > 0.f && texels.y > 0.f) {
        const float k = canvasScale;
        // Borders in screen pixels: one canvas unit per sprite pixel, shrunk when the rectangle
        // is smaller than the two borders together.
        glm::vec4 b = sprite->border * k;
        // With borders of 30 and 30 in a rectangle 40 wide, sx is 40 / 60, so each border takes 20
        // and nothing is left for the middle. Each axis shrinks on its own.
        float sx = (b.x + b.z) > rect.width ? rect.width / (b.x + b.z) : 1.f;
        float sy = (b.y + b.w) > rect.height ? rect.height / (b.y + b.w) : 1.f;
        float xs[4] = {rect.x, rect.x + b.x * sx, rect.x + rect.width - b.z * sx, rect.x + rect.width};
        float ys[4] = {rect.y, rect.y + b.y * sy, rect.y + rect.height - b.w * sy, rect.y + rect.height};
        // Fractions use the unshrunk border, so a shrunk one still shows its whole strip of the
        // sprite. A border of 8 on 32 texels cuts at 0.25 and 0.75.
        float us[4] = {0.f, sprite->border.x / texels.x, 1.f - sprite->border.z / texels.x, 1.f};
        float vs[4] = {0.f, sprite->border.y / texels.y, 1.f - sprite->border.w / texels.y, 1.f};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Skips columns and rows without extent, such as a zero border or a collapsed
                // middle.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                w.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
            }
        return;
    }

    if (m_type != ImageType::Filled) {
        w.Quad({0.f, 0.f}, {1.f, 1.f});
        return;
    }

    float fill = std::clamp(m_fillAmount, 0.f, 1.f);
    if (fill <= 0.f) return;
    switch (m_fillMethod) {
        case FillMethod::Horizontal:
            // With fill 0.25 from origin 1 the quad spans 0.75 to 1. Any other origin value fills
            // from 0.
            if (m_fillOrigin == 1) w.Quad({1.f - fill, 0.f}, {1.f, 1.f});
            else w.Quad({0.f, 0.f}, {fill, 1.f});
            return;
        case FillMethod::Vertical:
            if (m_fillOrigin == 1) w.Quad({0.f, 1.f - fill}, {1.f, 1.f});
            else w.Quad({0.f, 0.f}, {1.f, fill});
            return;
        case FillMethod::Radial360: {
            // A fan around the centre, swept in the unit square so that 1/8 of a fill always
            // reaches a corner, whatever the rectangle's aspect.
            constexpr float PI = std::numbers::pi_v<float>;
            static const float START[4] = {-PI / 2.f, 0.f, PI / 2.f, PI};  // bottom, right, top, left
            float start = START[std::clamp(m_fillOrigin, 0, 3)];
            float dir = m_fillClockwise ? -1.f : 1.f;
            float sweep = fill * 2.f * PI;
            std::vector<float> angles{0.f};
            // Corners of the square lie at odd multiples of 45°; add the ones inside the sweep.
            for (int k = 0; k < 4; ++k) {
                float corner = PI / 4.f + k * PI / 2.f;  // absolute
                // Angle from start to corner in the fill direction, wrapped to one turn; adding 4π
                // keeps fmod's input positive. Clockwise from the top, the corner at 135° gives
                // -45°, which becomes 315°.
                float rel = std::fmod((corner - start) * dir + 4.f * PI, 2.f * PI);
                if (rel > 0.f && rel < sweep) angles.push_back(rel);
            }
            angles.push_back(sweep);
            // Corners are found in absolute order, not sweep order. A half fill clockwise from the
            // top sorts to 0, 45, 135 and 180 degrees, giving three triangles.
            std::sort(angles.begin(), angles.end());
            auto point = [&](float rel) {
                glm::vec2 s = SquareEdge(start + dir * rel);
                return (s + glm::vec2(1.f)) * 0.5f;  // fraction of the rectangle
            };
            UiVertex centre = w.At({0.5f, 0.5f});
            for (size_t i = 0; i + 1 < angles.size(); ++i) {
                // A sweep that ends at a corner would otherwise add a triangle with almost no
                // area.
                if (angles[i + 1] - angles[i] <= 1e-6f) continue;
                UiVertex a = w.At(point(angles[i])), b = w.At(point(angles[i + 1]));
                // Keep the winding counter-clockwise on screen whatever the fill direction.
                if (m_fillClockwise) w.Triangle(centre, b, a);
                else w.Triangle(centre, a, b);
            }
            return;
        }
    }
}

}  // namespace engine::ui
