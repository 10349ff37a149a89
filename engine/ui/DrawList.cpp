#include "engine/ui/DrawList.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

void Collect(const SceneObject& object, const SceneObject& canvasObject, std::vector<const Graphic*>& out) {
    if (!object.ActiveSelf()) return;
    if (&object != &canvasObject)
        if (auto* nested = object.GetComponent<Canvas>(); nested && nested->Enabled() && nested->IsDrawRoot()) return;
    for (auto& c : object.Components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && !g->IsDestroyed() && g->IsVisible()) out.push_back(g);
    for (Transform* child : object.GetTransform().Children()) Collect(child->Owner(), canvasObject, out);
}

}  // namespace

std::vector<Canvas*> DrawRootCanvases(Runtime& runtime) {
    std::vector<Canvas*> out;
    for (Canvas* c : runtime.FindObjectsOfType<Canvas>())
        if (c->IsActiveAndEnabled() && c->IsDrawRoot()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->m_sortOrder < b->m_sortOrder; });
    return out;
}

void CollectGraphics(const Canvas& canvas, std::vector<const Graphic*>& out) {
    if (!canvas.Owner().ActiveInHierarchy()) return;
    Collect(canvas.Owner(), canvas.Owner(), out);
}

std::vector<CanvasDrawList> CollectDrawList(Runtime& runtime) {
    ApplyLayout(runtime);
    std::vector<CanvasDrawList> lists;
    std::vector<const Graphic*> graphics;
    for (Canvas* canvas : DrawRootCanvases(runtime)) {
        CanvasDrawList list;
        list.canvas = canvas;
        list.sortOrder = canvas->m_sortOrder;
        graphics.clear();
        CollectGraphics(*canvas, graphics);
        for (const Graphic* g : graphics) {
            DrawCommand cmd;
            cmd.graphic = g;
            cmd.screenRect = g->GetRectTransform()->ScreenRect();
            cmd.color = g->DrawColor();
            if (cmd.color.a <= 0.f) continue;  // invisible, though it may still take pointer hits
            if (auto* text = dynamic_cast<const Text*>(g)) {
                cmd.kind = DrawCommand::Kind::Text;
                cmd.runs = text->Layout();
                if (cmd.runs.empty()) continue;
            } else {
                cmd.texture = g->MainTexture();
                g->BuildMesh(cmd.vertices);
                if (cmd.vertices.empty()) continue;
            }
            list.commands.push_back(std::move(cmd));
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

}  // namespace engine::ui
