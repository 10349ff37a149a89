#pragma once
// The rectangle of a UI object, laid out inside its parent's rectangle.
//
// - Units are canvas units; the canvas's own rectangle is the screen divided by its scale factor
//   (CanvasScaler). ScreenRect() converts to screen pixels. Origin bottom left, y up.
// - The anchored position IS the object's Transform local position (x, y): animating the local
//   position moves the rectangle. Local scale multiplies the size about the pivot, down the
//   hierarchy. Rectangles stay upright: a rotation about z turns what is drawn about the pivot
//   (the draw list applies it), not the rectangle these operations report.
// - Rectangles are resolved on demand from the parent chain, so they are never stale.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Component {
public:
    glm::vec2 m_anchorMin{0.5f, 0.5f};
    glm::vec2 m_anchorMax{0.5f, 0.5f};
    glm::vec2 m_pivot{0.5f, 0.5f};
    glm::vec2 m_sizeDelta{100.f, 100.f};

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);
    // Distances of the rectangle's lower-left corner from the lower-left anchor and of its
    // upper-right corner from the upper-right anchor.
    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max) { m_anchorMin = min; m_anchorMax = max; }
    // Anchors (0,0)-(1,1) and zero offsets: fills the parent.
    void Stretch();
    // Convenience for builders: anchors and pivot at `anchor`, the given size and position.
    void Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0.f, 0.f});

    // Resolved rectangles.
    glm::vec2 Size() const;   // in its own units, before scale
    Rect LocalRect() const;   // relative to the pivot, unscaled (like the size the layout gave it)
    Rect CanvasRect() const;  // in the root canvas's units, scale applied
    Rect ScreenRect() const;  // in screen pixels
    glm::vec2 AccumulatedScale() const;
    // The rectangle of the parent, in canvas units (the canvas itself for the root).
    Rect ParentCanvasRect() const;

    // The canvas this object is drawn on (nearest in the parent chain), or null.
    Canvas* GetCanvas() const;
    RectTransform* ParentRect() const;
    // A point given in this rectangle's own frame (pivot at the origin, unscaled) in canvas units.
    glm::vec2 FrameToCanvas(glm::vec2 point) const;
    // Pivot position in the parent's frame.
    glm::vec2 PivotInParent() const;

private:
    bool IsDrivenByCanvas() const;
};

}  // namespace engine::ui
