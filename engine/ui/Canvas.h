#pragma once
// Screen-space canvases, their scaler and canvas groups.
//
// A root canvas (a Canvas with no Canvas above it) covers the whole screen: its RectTransform is
// driven to the screen size divided by the scale factor. A nested Canvas joins its parent's drawing
// unless m_overrideSorting is set, in which case it is drawn as a canvas of its own with its own
// sort order. Canvases draw in ascending sort order (ties: the one created first draws first);
// inside a canvas, parents draw before children and siblings in sibling order, so the last sibling
// is on top (and wins hit tests).
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {
class Runtime;
}

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay };

class Canvas : public Component {
public:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int m_sortOrder = 0;
    bool m_overrideSorting = false;  // nested canvases only

    void OnCreate() override;

    bool IsRootCanvas() const;
    // A canvas that is drawn on its own: a root canvas or a nested one that overrides sorting.
    bool IsDrawRoot() const { return IsRootCanvas() || m_overrideSorting; }
    Canvas* RootCanvas();
    // Screen pixels per canvas unit of the root canvas (CanvasScaler on the root's object; else 1).
    float ScaleFactor() const;
    glm::vec2 ScreenSize() const;  // pixels, from the runtime's input state
    glm::vec2 Size() const;        // root canvas size in canvas units
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How ScaleWithScreenSize fits the reference resolution to a screen of another shape:
// MatchWidthOrHeight blends the two ratios; Expand takes the smaller, so the whole reference
// rectangle is always inside the canvas (the canvas grows along the longer side); Shrink takes the
// larger, so the canvas never exceeds the reference along either side.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
public:
    ScaleMode m_uiScaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    glm::vec2 m_referenceResolution{1080.f, 1920.f};
    float m_matchWidthOrHeight = 0.f;  // 0 match width, 1 match height, blended logarithmically
    float m_scaleFactor = 1.f;         // ConstantPixelSize only

    float ScaleFactorFor(glm::vec2 screenSize) const;
};

class CanvasGroup : public Component {
public:
    float m_alpha = 1.f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

// What the canvas groups above (and on) an object add up to.
struct GroupState {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState ResolveGroups(const SceneObject& object);

}  // namespace engine::ui
