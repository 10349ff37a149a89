/*
 * Works out a rectangle from anchors, pivot, size delta and the transform's local position each
 * time it is asked for. The queries climb the parent chain until they reach a root canvas or an
 * object whose parent has no RectTransform. A changed field therefore shows in the next query, and
 * deep hierarchies pay for the climb each time. Points pass from a rectangle's own frame to canvas
 * units through FrameToCanvas, and ScreenRect applies the canvas scale last.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

// Looks at the direct parent alone: a plain object between two rectangles ends the chain, and the
// lower one resolves as if it had no parent.
RectTransform* RectTransform::ParentRect() const {
    Transform* p = GetTransform().Parent();
    return p ? p->Owner().GetComponent<RectTransform>() : nullptr;
}

bool RectTransform::IsDrivenByCanvas() const {
    auto* canvas = GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas();
}

Canvas* RectTransform::GetCanvas() const { return Owner().GetComponentInParent<Canvas>(); }

glm::vec2 RectTransform::AnchoredPosition() const {
    const glm::vec3& p = GetTransform().LocalPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    glm::vec3 local = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({p.x, p.y, local.z});
}

glm::vec2 RectTransform::OffsetMin() const { return AnchoredPosition() - m_sizeDelta * m_pivot; }
glm::vec2 RectTransform::OffsetMax() const { return AnchoredPosition() + m_sizeDelta * (glm::vec2(1.f) - m_pivot); }

void RectTransform::SetOffsetMin(glm::vec2 v) {
    // Must be read before the size changes. With width 100, pivot 0.5 and position 0, moving the
    // minimum from -50 to -30 gives offset 20, width 80 and position 10, so the maximum stays at
    // 50.
    glm::vec2 offset = v - OffsetMin();
    m_sizeDelta -= offset;
    SetAnchoredPosition(AnchoredPosition() + offset * (glm::vec2(1.f) - m_pivot));
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    glm::vec2 offset = v - OffsetMax();
    m_sizeDelta += offset;
    SetAnchoredPosition(AnchoredPosition() + offset * m_pivot);
}

void RectTransform::Stretch() {
    SetAnchors({0.f, 0.f}, {1.f, 1.f});
    m_sizeDelta = {0.f, 0.f};
    SetAnchoredPosition({0.f, 0.f});
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    SetAnchors(anchor, anchor);
    m_pivot = anchor;
    m_sizeDelta = size;
    SetAnchoredPosition(position);
}

glm::vec2 RectTransform::Size() const {
    if (IsDrivenByCanvas()) return GetComponent<Canvas>()->Size();
    RectTransform* parent = ParentRect();
    glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0.f);
    // Anchors 0 and 1 in a parent 300 wide with a delta of -40 give 260; with equal anchors the
    // delta is the size itself.
    return (m_anchorMax - m_anchorMin) * parentSize + m_sizeDelta;
}

Rect RectTransform::LocalRect() const {
    glm::vec2 size = Size();
    if (IsDrivenByCanvas()) return Rect{0.f, 0.f, size.x, size.y};  // the root's frame starts at the screen's corner
    glm::vec2 min = -m_pivot * size;
    return Rect{min.x, min.y, size.x, size.y};
}

glm::vec2 RectTransform::PivotInParent() const {
    RectTransform* parent = ParentRect();
    if (!parent) return AnchoredPosition();
    Rect pr = parent->LocalRect();
    glm::vec2 aMin = pr.Min() + m_anchorMin * pr.Size();
    glm::vec2 aMax = pr.Min() + m_anchorMax * pr.Size();
    // The pivot also picks the reference point between the two anchors, and the result is relative
    // to the parent's pivot because pr is.
    return aMin + (aMax - aMin) * m_pivot + AnchoredPosition();
}

glm::vec2 RectTransform::FrameToCanvas(glm::vec2 point) const {
    // The root's own position and scale are left out; AccumulatedScale stops at the same place.
    if (IsDrivenByCanvas()) return point;
    const glm::vec3& s = GetTransform().LocalScale();
    glm::vec2 inParent = PivotInParent() + glm::vec2(s.x, s.y) * point;
    RectTransform* parent = ParentRect();
    return parent ? parent->FrameToCanvas(inParent) : inParent;
}

glm::vec2 RectTransform::AccumulatedScale() const {
    glm::vec2 scale(1.f);
    for (const RectTransform* r = this; r && !r->IsDrivenByCanvas(); r = r->ParentRect()) {
        const glm::vec3& s = r->GetTransform().LocalScale();
        scale *= glm::vec2(s.x, s.y);
    }
    return scale;
}

Rect RectTransform::CanvasRect() const {
    Rect local = LocalRect();
    glm::vec2 a = FrameToCanvas(local.Min()), b = FrameToCanvas(local.Max());
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);  // a negative scale mirrors
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect RectTransform::ParentCanvasRect() const {
    RectTransform* parent = ParentRect();
    return parent ? parent->CanvasRect() : Rect{};
}

Rect RectTransform::ScreenRect() const {
    Canvas* canvas = GetCanvas();
    float k = canvas ? canvas->ScaleFactor() : 1.f;
    Rect r = CanvasRect();
    return Rect{r.x * k, r.y * k, r.width * k, r.height * k};
}

}  // namespace engine::ui
