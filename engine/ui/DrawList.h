#pragma once
// What the renderer draws for the UI: per canvas, in drawing order, each visible graphic as
// ready-made triangles or text runs in screen pixels. Layout, fill, nine-slice and group alpha
// are already applied; the renderer needs no UI rules.
//
// Draw in list order (canvases by sort order, then commands in order) with alpha blending over
// the 3D frame. Coordinates: screen pixels, origin bottom left, y up.
#include <memory>
#include <vector>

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
    Rect screenRect;                        // resolved rectangle of the graphic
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

// The visible graphics of one draw-root canvas, in drawing order (nested canvases that draw on
// their own are left out). Used by the draw list and by hit tests.
void CollectGraphics(const Canvas& canvas, std::vector<const Graphic*>& out);
// Every draw-root canvas that is active, in drawing order.
std::vector<Canvas*> DrawRootCanvases(Runtime& runtime);

}  // namespace engine::ui
