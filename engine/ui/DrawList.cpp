#include "engine/ui/DrawList.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Maps a point of a node's frame (pivot at the origin, unscaled) to canvas units.
struct Frame {
    glm::vec2 origin{0.f};
    glm::vec2 scale{1.f};
    glm::vec2 Map(glm::vec2 p) const { return origin + scale * p; }
};

struct Resolver {
    const SceneObject* canvasObject;
    float k;  // screen pixels per canvas unit
    std::vector<ResolvedGraphic>& out;

    // `parentLocal` is the parent's rectangle in its own frame; `parentFrame` maps that frame.
    void Visit(const SceneObject& object, const Rect& parentLocal, const Frame& parentFrame, GroupState groups) {
        if (!object.ActiveSelf()) return;
        const RectTransform* rect = nullptr;
        const Canvas* canvas = nullptr;
        const CanvasGroup* group = nullptr;
        for (auto& c : object.Components()) {
            if (c->IsDestroyed()) continue;
            Component* raw = c.get();
            if (!rect) rect = ComponentCast<RectTransform>(raw);
            if (!canvas) canvas = ComponentCast<Canvas>(raw);
            if (!group) group = ComponentCast<CanvasGroup>(raw);
        }
        if (&object != canvasObject && canvas && canvas->Enabled() && canvas->IsDrawRoot()) return;  // drawn on its own
        if (group && group->Enabled()) {
            if (group->m_ignoreParentGroups) groups = GroupState{};
            groups.alpha *= group->m_alpha;
            groups.interactable = groups.interactable && group->m_interactable;
            groups.blocksRaycasts = groups.blocksRaycasts && group->m_blocksRaycasts;
        }

        Rect local{};
        Frame frame{};
        if (rect && canvas && canvas->IsRootCanvas()) {
            glm::vec2 size = canvas->Size();
            local = Rect{0.f, 0.f, size.x, size.y};
        } else if (rect) {
            const glm::vec2 parentSize = parentLocal.Size();
            const glm::vec2 size = (rect->m_anchorMax - rect->m_anchorMin) * parentSize + rect->m_sizeDelta;
            const glm::vec2 min = -rect->m_pivot * size;
            local = Rect{min.x, min.y, size.x, size.y};
            const glm::vec2 aMin = parentLocal.Min() + rect->m_anchorMin * parentSize;
            const glm::vec2 aMax = parentLocal.Min() + rect->m_anchorMax * parentSize;
            const glm::vec2 pivot = aMin + (aMax - aMin) * rect->m_pivot + rect->AnchoredPosition();
            const glm::vec3& s = object.GetTransform().LocalScale();
            frame = Frame{parentFrame.Map(pivot), parentFrame.scale * glm::vec2(s.x, s.y)};
        }

        if (rect) {
            glm::vec2 a = frame.Map(local.Min()), b = frame.Map(local.Max());
            glm::vec2 lo = glm::min(a, b) * k, hi = glm::max(a, b) * k;
            Rect screen{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            if (screen.width > 0.f && screen.height > 0.f)
                for (auto& c : object.Components())
                    if (auto* g = ComponentCast<const Graphic>(c.get()); g && !g->IsDestroyed() && g->Enabled())
                        out.push_back({g, screen, groups});
        }
        for (Transform* child : object.GetTransform().Children()) Visit(child->Owner(), local, frame, groups);
    }
};

}  // namespace

void ResolveCanvas(const Canvas& canvas, std::vector<ResolvedGraphic>& out) {
    const SceneObject& o = canvas.Owner();
    if (!o.ActiveInHierarchy()) return;
    // A nested canvas drawn on its own starts from its parent chain, resolved the slow way once.
    Rect parentLocal{};
    Frame frame{};
    GroupState groups{};
    if (!canvas.IsRootCanvas()) {
        if (auto* rect = o.GetComponent<RectTransform>(); rect && rect->ParentRect()) {
            RectTransform* parent = rect->ParentRect();
            parentLocal = parent->LocalRect();
            glm::vec2 origin = parent->FrameToCanvas({0.f, 0.f});
            glm::vec2 unit = parent->FrameToCanvas({1.f, 1.f}) - origin;
            frame = Frame{origin, unit};
        }
        if (Transform* p = o.GetTransform().Parent()) groups = ResolveGroups(p->Owner());
    }
    Canvas* root = const_cast<Canvas&>(canvas).RootCanvas();
    Resolver{&o, root->ScaleFactor(), out}.Visit(o, parentLocal, frame, groups);
}

std::vector<Canvas*> DrawRootCanvases(Runtime& runtime) {
    std::vector<Canvas*> out;
    for (Canvas* c : runtime.FindObjectsOfType<Canvas>())
        if (c->IsActiveAndEnabled() && c->IsDrawRoot()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->m_sortOrder < b->m_sortOrder; });
    return out;
}

void CollectGraphics(const Canvas& canvas, std::vector<const Graphic*>& out) {
    std::vector<ResolvedGraphic> resolved;
    ResolveCanvas(canvas, resolved);
    for (auto& r : resolved) out.push_back(r.graphic);
}

std::vector<CanvasDrawList> CollectDrawList(Runtime& runtime) {
    ApplyLayout(runtime);
    std::vector<CanvasDrawList> lists;
    std::vector<ResolvedGraphic> graphics;
    for (Canvas* canvas : DrawRootCanvases(runtime)) {
        CanvasDrawList list;
        list.canvas = canvas;
        list.sortOrder = canvas->m_sortOrder;
        graphics.clear();
        ResolveCanvas(*canvas, graphics);
        const float k = canvas->ScaleFactor();
        for (const ResolvedGraphic& r : graphics) {
            const Graphic* g = r.graphic;
            DrawCommand cmd;
            cmd.graphic = g;
            cmd.screenRect = r.screenRect;
            cmd.color = g->m_color * g->m_tint;
            cmd.color.a *= r.groups.alpha;
            if (cmd.color.a <= 0.f) continue;  // invisible, though it may still take pointer hits
            if (auto* text = ComponentCast<const Text>(g)) {
                cmd.kind = DrawCommand::Kind::Text;
                cmd.runs = text->LayoutIn(r.screenRect, k, r.groups.alpha);
                if (cmd.runs.empty()) continue;
            } else {
                cmd.texture = g->MainTexture();
                g->BuildMeshIn(cmd.vertices, r.screenRect, cmd.color, k);
                if (cmd.vertices.empty()) continue;
            }
            list.commands.push_back(std::move(cmd));
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

}  // namespace engine::ui
