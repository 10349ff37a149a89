#pragma once
// What the renderer draws for the UI: per canvas, in drawing order, each visible graphic as
// ready-made triangles or text runs in screen pixels. Layout, fill, nine-slice and group alpha
// are already applied; the renderer needs no UI rules.
//
// Draw in list order (canvases by sort order, then commands in order) with alpha blending over
// the 3D frame. Coordinates: screen pixels, origin bottom left, y up.
#include <memory>
#include <vector>

#include <glm/mat2x2.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
class Runtime;
}

namespace engine::ui {

class Canvas;

struct DrawCommand {
    enum class Kind { Mesh, Text } kind = Kind::Mesh;
    const Graphic* graphic = nullptr;
    Rect screenRect;                        // resolved rectangle of the graphic, before its turn
    float rotation = 0.f;                   // degrees counter-clockwise about `pivot`; Mesh vertices have it applied
    glm::vec2 pivot{0.f};                   // screen pixels
    glm::vec4 color{1.f};                   // colour × tint × group alpha
    std::shared_ptr<const Texture> texture; // Mesh only; null: untextured (white)
    std::vector<UiVertex> vertices;         // Mesh: triangles, three vertices each
    std::vector<TextRun> runs;              // Text: runs to draw, each at its position
};

struct CanvasDrawList {
    const Canvas* canvas = nullptr;
    int sortOrder = 0;
    std::vector<DrawCommand> commands;
};

// Applies layout, then collects every active draw-root canvas and its visible graphics.
std::vector<CanvasDrawList> CollectDrawList(Runtime& runtime);

// A visible graphic with its rectangle and canvas groups resolved in one top-down pass. Local
// rotation about z turns what is drawn (and where it takes hits) about the object's pivot; the
// rectangle is the one before the turn. Local scale scales the rectangle and, for text, the font.
struct ResolvedGraphic {
    const Graphic* graphic = nullptr;
    Rect screenRect;
    GroupState groups;
    float rotation = 0.f;   // degrees counter-clockwise, the whole chain's
    glm::vec2 pivot{0.f};   // screen pixels
    float textScale = 1.f;  // the chain's scale, for font sizes
    // A screen point in the frame of screenRect (the turn undone).
    glm::vec2 Unturned(glm::vec2 screenPoint) const;
};

// The rotation matrix of a turn counter-clockwise by `degrees`.
glm::mat2 Turn(float degrees);
// Resolves every visible graphic of one draw-root canvas, in drawing order, walking the hierarchy
// once (the same results as RectTransform::ScreenRect and ResolveGroups, without their repeated
// walks up the parent chain).
void ResolveCanvas(const Canvas& canvas, std::vector<ResolvedGraphic>& out);

// The visible graphics of one draw-root canvas, in drawing order (nested canvases that draw on
// their own are left out). Used by the draw list and by hit tests.
void CollectGraphics(const Canvas& canvas, std::vector<const Graphic*>& out);
// Every draw-root canvas that is active, in drawing order.
std::vector<Canvas*> DrawRootCanvases(Runtime& runtime);

}  // namespace engine::ui
