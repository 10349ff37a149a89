#pragma once
// Visible UI elements: the Graphic base, and Image. (Text is in Text.h.)
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/image/Sprite.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class RectTransform;

// One vertex of a UI mesh: screen pixels (origin bottom left), texture coordinates (see
// Sprite::Uv), colour with every tint and group alpha already multiplied in.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

class Graphic : public Component {
public:
    glm::vec4 m_color{1.f};
    bool m_raycastTarget = true;

    // Extra multiplier set by Selectable colour transitions; not authored.
    glm::vec4 m_tint{1.f};

    RectTransform* GetRectTransform() const;
    // True when drawn: active and enabled, with a non-empty rectangle.
    bool IsVisible() const;
    glm::vec4 DrawColor() const;  // colour × tint × canvas-group alpha
    // Whether a screen point is inside the graphic's rectangle (what event raycasts test).
    bool RaycastHit(glm::vec2 screenPoint) const;
    // The graphic's triangles in screen pixels (three vertices each), ready to draw with
    // MainTexture() (white when null). The base draws its rectangle in its colour.
    void BuildMesh(std::vector<UiVertex>& out) const;
    // The same for a rectangle and colour already resolved (the draw list's single layout pass);
    // `canvasScale` is screen pixels per canvas unit. Subclasses override this one.
    virtual void BuildMeshIn(std::vector<UiVertex>& out, const Rect& screenRect, glm::vec4 color, float canvasScale) const;
    virtual std::shared_ptr<const Texture> MainTexture() const { return nullptr; }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

class Image : public Graphic {
public:
    SpriteRef m_sprite;  // null: a plain coloured rectangle
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    int m_fillOrigin = 0;
    float m_fillAmount = 1.f;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;

    // Simple, nine-sliced or filled triangles; fill and slicing rules live here, not in the renderer.
    void BuildMeshIn(std::vector<UiVertex>& out, const Rect& screenRect, glm::vec4 color, float canvasScale) const override;
    std::shared_ptr<const Texture> MainTexture() const override;
};

}  // namespace engine::ui
