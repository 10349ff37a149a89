#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

glm::mat2 Turn(float degrees) {
    const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
    return glm::mat2(glm::vec2(c, s), glm::vec2(-s, c));
}

glm::vec2 ResolvedGraphic::Unturned(glm::vec2 screenPoint) const {
    if (rotation == 0.f) return screenPoint;
    return pivot + Turn(-rotation) * (screenPoint - pivot);
}

namespace {

// Maps a point of a node's frame (pivot at the origin, unscaled) to canvas units: scale and the
// rotation about z of every node down the chain, in one linear map.
struct Frame {
    glm::vec2 origin{0.f};
    glm::mat2 linear{1.f};
    float degrees = 0.f;  // the turns down the chain, counter-clockwise
    glm::vec2 Map(glm::vec2 p) const { return origin + linear * p; }
    // The scale along the frame's own axes once the turn is taken out (a negative one mirrors).
    // Exact without shear, which only a non-uniform scale above a turned node brings.
    glm::vec2 Scale() const {
        const glm::mat2 unturned = degrees == 0.f ? linear : Turn(-degrees) * linear;
        return {unturned[0].x, unturned[1].y};
    }
};

// The z part of a local rotation: the angle its x axis makes in the xy plane.
float ZDegrees(const glm::quat& q) {
    const glm::vec3 x = q * glm::vec3(1.f, 0.f, 0.f);
    return glm::degrees(std::atan2(x.y, x.x));
}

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
            const Transform& t = object.GetTransform();
            const glm::vec3& s = t.LocalScale();
            float turn = ZDegrees(t.LocalRotation());
            if (std::abs(turn) < 1e-4f) turn = 0.f;
            glm::mat2 linear = turn == 0.f ? parentFrame.linear : parentFrame.linear * Turn(turn);
            frame = Frame{parentFrame.Map(pivot), linear * glm::mat2(glm::vec2(s.x, 0.f), glm::vec2(0.f, s.y)),
                          parentFrame.degrees + turn};
        }

        if (rect) {
            // The rectangle as it stands before the turn; the turn goes about the pivot.
            const float degrees = frame.degrees;
            const glm::vec2 scale = frame.Scale();
            glm::vec2 a = frame.origin + scale * local.Min(), b = frame.origin + scale * local.Max();
            glm::vec2 lo = glm::min(a, b) * k, hi = glm::max(a, b) * k;
            Rect screen{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            const float textScale = std::min(std::abs(scale.x), std::abs(scale.y));
            if (screen.width > 0.f && screen.height > 0.f)
                for (auto& c : object.Components())
                    if (auto* g = ComponentCast<const Graphic>(c.get()); g && !g->IsDestroyed() && g->Enabled())
                        out.push_back({g, screen, groups, degrees, frame.origin * k, textScale});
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
            frame = Frame{origin, glm::mat2(glm::vec2(unit.x, 0.f), glm::vec2(0.f, unit.y))};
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
            cmd.rotation = r.rotation;
            cmd.pivot = r.pivot;
            if (auto* text = ComponentCast<const Text>(g)) {
                cmd.kind = DrawCommand::Kind::Text;
                // Scaled text is laid out at the scaled size, as if the canvas were that much finer.
                cmd.runs = text->LayoutIn(r.screenRect, k * r.textScale, r.groups.alpha);
                if (cmd.runs.empty()) continue;
            } else {
                cmd.texture = g->MainTexture();
                g->BuildMeshIn(cmd.vertices, r.screenRect, cmd.color, k);
                if (cmd.vertices.empty()) continue;
                if (cmd.rotation != 0.f) {
                    const glm::mat2 turn = Turn(cmd.rotation);
                    for (UiVertex& v : cmd.vertices) v.position = cmd.pivot + turn * (v.position - cmd.pivot);
                }
            }
            list.commands.push_back(std::move(cmd));
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

}  // namespace engine::ui
