#include "engine/render/UiPass.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/ui/DrawList.h"

namespace engine {

// Canvases by sort order, graphics in sibling order; the draw list has already applied layout,
// fill, slicing and canvas-group alpha, so this only turns commands into batches.
void DrawUiPass(Renderer& renderer, Runtime& runtime, glm::ivec2) {
    static_assert(sizeof(Renderer::Vertex2D) == sizeof(ui::UiVertex));
    for (const ui::CanvasDrawList& list : ui::CollectDrawList(runtime)) {
        for (const ui::DrawCommand& cmd : list.commands) {
            if (cmd.kind == ui::DrawCommand::Kind::Mesh) {
                renderer.DrawTriangles(reinterpret_cast<const Renderer::Vertex2D*>(cmd.vertices.data()), cmd.vertices.size(),
                                       cmd.texture.get());
                continue;
            }
            for (const ui::TextRun& run : cmd.runs) {
                if (run.text.empty() || run.color.a <= 0.f) continue;
                int px = static_cast<int>(std::lround(run.pixelSize));
                renderer.DrawTextLine(run.text, run.position, px, run.bold, run.color, run.italic, cmd.rotation, cmd.pivot, run.face);
            }
        }
    }
}

}  // namespace engine
