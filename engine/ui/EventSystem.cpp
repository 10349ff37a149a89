/*
 * Turns the frame's pointer states into down, up and click calls on scene objects. Update feeds
 * each pointer to PointerDown, PointerMoved or PointerUp, and these hit-test through RaycastAll,
 * which refreshes the layout first. PointerDown stores the handlers it found in m_presses, keyed
 * by pointer id, and the later move and release work from that record. Handlers may change the
 * scene or feed in more input, so the records are settled before a handler is called.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

namespace {

// Calls `fn` on every live component of `object` implementing H. The components are gathered
// first: a handler may add components, destroy objects or open popups.
template <class H, class F>
void Execute(SceneObject* object, const char* hook, F&& fn) {
    if (!object || object->IsDestroyed()) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : object->Components())
        if (!c->IsDestroyed() && c->IsActiveAndEnabled() && IsA<H>(*c)) targets.emplace_back(c.get());
    // Each target is tested again when its turn comes, so a component that an earlier handler
    // destroyed or disabled is skipped.
    for (auto& r : targets)
        if (Component* c = r.Get(); c && !c->IsDestroyed() && c->IsActiveAndEnabled())
            c->GetRuntime().RunHook(*c, hook, [&] { fn(*ComponentCast<H>(c)); });
}

SceneObject* TopHit(Runtime& runtime, glm::vec2 p) {
    auto hits = RaycastAll(runtime, p);
    return hits.empty() ? nullptr : hits.front().object;
}

}  // namespace

std::vector<RaycastResult> RaycastAll(Runtime& runtime, glm::vec2 screenPoint) {
    // Rectangles depend on the layout groups; without this the test could use positions from
    // before the latest change.
    ApplyLayout(runtime);
    std::vector<RaycastResult> hits;
    std::vector<ResolvedGraphic> graphics;
    for (Canvas* canvas : DrawRootCanvases(runtime)) {
        graphics.clear();
        ResolveCanvas(*canvas, graphics);
        for (const ResolvedGraphic& r : graphics) {
            if (!r.graphic->m_raycastTarget || !r.groups.blocksRaycasts) continue;
            // The rectangle stays upright even when the graphic is drawn rotated, so the point is
            // turned back instead.
            if (r.screenRect.Contains(r.Unturned(screenPoint))) hits.push_back({const_cast<Graphic*>(r.graphic), &r.graphic->Owner()});
        }
    }
    std::reverse(hits.begin(), hits.end());  // last drawn is on top
    return hits;
}

EventSystem* EventSystem::Get(Runtime& runtime) { return runtime.GetSystem<EventSystem>(); }

EventSystem& EventSystem::Ensure(Runtime& runtime) {
    if (auto* es = Get(runtime)) return *es;
    return *runtime.AddSystem<EventSystem>();
}

// The result points into m_presses and is invalid after a push_back or erase there. An id has at
// most one entry, because PointerDown ends an older press first.
EventSystem::Press* EventSystem::FindPress(int pointerId) {
    for (auto& p : m_presses)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

void EventSystem::Update(Runtime& runtime) {
    if (!m_enabled) return;
    // Copy: handlers may feed input or load scenes.
    std::vector<Pointer> pointers = runtime.GetInput().Pointers();
    for (const Pointer& p : pointers) {
        switch (p.phase) {
            case PointerPhase::Began: PointerDown(runtime, p.id, p.position); break;
            case PointerPhase::Moved: PointerMoved(runtime, p.id, p.position); break;
            case PointerPhase::Stationary: break;
            case PointerPhase::Ended: PointerUp(runtime, p.id, p.position); break;
            case PointerPhase::Canceled: {
                // No click for a cancelled touch: forget where it was pressed first.
                if (Press* press = FindPress(p.id)) press->clickHandler.Reset();
                // The release is still sent, so a pressed control leaves its pressed look.
                PointerUp(runtime, p.id, p.position);
                break;
            }
        }
    }
}

void EventSystem::PointerDown(Runtime& runtime, int pointerId, glm::vec2 position) {
    if (FindPress(pointerId)) PointerUp(runtime, pointerId, position);
    SceneObject* hit = TopHit(runtime, position);
    PointerEventData data{pointerId, position, position, hit, nullptr};
    // Each interface is searched separately, so one touch can serve different objects: the down
    // event may go to a child and the click to its parent.
    SceneObject* down = FindHandler<IPointerDownHandler>(hit);
    SceneObject* click = FindHandler<IPointerClickHandler>(hit);
    SceneObject* up = FindHandler<IPointerUpHandler>(hit);
    data.pressObject = down ? down : click;
    // Recorded before the down handler runs, so a release sent from inside that handler finds the
    // press.
    m_presses.push_back({pointerId, position, Ref<SceneObject>(down), Ref<SceneObject>(click), Ref<SceneObject>(up)});
    // Touching anything that is not a control clears the selection.
    SceneObject* selectable = hit ? FindHandler<Selectable>(hit) : nullptr;
    // Done before the handler, which may set a selection of its own; clearing afterwards would
    // wipe it.
    if (!selectable) m_selected.Reset();
    Execute<IPointerDownHandler>(down, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMoved(Runtime& runtime, int pointerId, glm::vec2 position) {
    Press* press = FindPress(pointerId);
    if (!press) return;
    SceneObject* down = press->downHandler.Get();
    if (!down) return;
    // Only a pressed control shows whether the pointer is still over it; a drag area (the common
    // case, moved every frame) needs no hit test.
    const auto selectables = down->GetComponents<Selectable>();
    if (selectables.empty()) return;
    bool over = FindHandler<IPointerDownHandler>(TopHit(runtime, position)) == down;
    // A press the control refused, because it was not interactable, must not light it up when the
    // pointer moves over it.
    for (auto* s : selectables) s->SetHovered(over && s->IsPressed());
}

void EventSystem::PointerUp(Runtime& runtime, int pointerId, glm::vec2 position) {
    Press* found = FindPress(pointerId);
    if (!found) return;
    // Copied and erased before any handler runs: a handler may start or end presses, which would
    // leave `found` dangling.
    Press press = *found;
    std::erase_if(m_presses, [&](const Press& p) { return p.pointerId == pointerId; });
    SceneObject* hit = TopHit(runtime, position);
    PointerEventData data{pointerId, position, press.pressPosition, hit, press.downHandler.Get()};
    if (!data.pressObject) data.pressObject = press.clickHandler.Get();
    // The click is decided by what is under the release, before any up handler changes the UI.
    SceneObject* click = press.clickHandler.Get();
    bool clicked = click && FindHandler<IPointerClickHandler>(hit) == click;
    Execute<IPointerUpHandler>(press.upHandler.Get(), "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The reference is read again here, because the up handler may have destroyed the object.
    if (clicked) Execute<IPointerClickHandler>(press.clickHandler.Get(), "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

bool EventSystem::IsPointerOverUi(Runtime& runtime, int pointerId) const {
    for (const Pointer& p : runtime.GetInput().Pointers()) {
        if (pointerId >= 0 && p.id != pointerId) continue;
        if (!RaycastAll(runtime, p.position).empty()) return true;
    }
    return false;
}

}  // namespace engine::ui
