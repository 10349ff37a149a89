/*
 * Runs the game frame by frame and owns its objects, components and scenes. A component is
 * created, enabled and then started, and takes part in the per-frame passes only while live.
 * Requests made during a frame are queued: scene loads take effect at the start of a later frame,
 * destroys and unloads near the end of one, and memory is released last. Since a hook may create
 * or destroy objects, loops that run hooks walk Refs taken beforehand or go by index.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>
#include <typeinfo>

#include <cxxabi.h>

#include "engine/core/Log.h"

namespace engine {
namespace {
Runtime* s_current = nullptr;

double WallSeconds() {
    using namespace std::chrono;
    // A steady clock does not jump when the system time is changed; only differences between two
    // readings mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, hence the free below, which accepts null. When
    // demangling fails, the raw type name is used.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

// Subtree in pre-order (parents before children, siblings in order).
void Collect(SceneObject& root, std::vector<SceneObject*>& out) {
    // This walks the live child lists, so callers finish collecting before they run a hook that
    // could change them.
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) Collect(child->Owner(), out);
}
}  // namespace

Runtime* Runtime::Current() { return s_current; }

Runtime::Runtime(RuntimeOptions options)
    : m_options(std::move(options)), m_resources(m_options.contentDir), m_routines(m_time) {
    // Runtimes can nest: the newest is the current one, and its destructor puts the previous one
    // back.
    m_previousCurrent = s_current;
    s_current = this;
    // The persistent scene is kept outside m_scenes, so a single load does not clear it, and
    // neither GetSceneByName nor LoadedScenes returns it.
    m_persistent = std::make_unique<Scene>("SurviveSceneLoads", 0, true);
    m_persistent->m_loaded = true;
    // The engine always has a scene; a single load replaces it.
    auto untitled = std::make_unique<Scene>("Untitled", m_nextSceneHandle++, false);
    untitled->m_loaded = true;
    m_activeScene = Ref<Scene>(untitled.get());
    m_scenes.push_back(std::move(untitled));
    // Negative means that no step has been timed yet; Step then uses the configured frame step.
    m_lastWall = -1.0;
    m_startWall = WallSeconds();
    // A routine that throws ends there; the frame goes on.
    m_routines.SetErrorHandler([](Component& owner, std::exception_ptr error) {
        std::string message = "an exception that is not a std::exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
        }
        Log::Error("a routine of '" + owner.Name() + "' (" + ReadableTypeName(typeid(owner)) + ") threw: " + message +
                       "; the routine ends",
                   &owner.Owner());
    });
}

Runtime::~Runtime() {
    // Torn down without Quit(): the components still hear that the application ends, while every
    // object and backend is there, so what they save at quit is saved.
    if (!m_quitRequested) Quit();
    m_quitting = true;
    // Objects first (their hooks may still talk to backends), then the backends. Scene objects go
    // before the survivors of scene loads, which carry the services and managers scene objects may
    // still use while they go (saving, for one). Each group last in, first out: the services that
    // started first (and that others use) go last.
    std::vector<Ref<SceneObject>> refs;
    // Refs rather than pointers, since destroying one root may take others in the list with it.
    for (auto scene = m_scenes.rbegin(); scene != m_scenes.rend(); ++scene)
        for (auto t = (*scene)->m_roots.rbegin(); t != (*scene)->m_roots.rend(); ++t) refs.emplace_back(&(*t)->Owner());
    for (auto t = m_persistent->m_roots.rbegin(); t != m_persistent->m_roots.rend(); ++t) refs.emplace_back(&(*t)->Owner());
    for (auto& r : refs)
        if (SceneObject* o = r.Get()) DestroyNow(*o);
    // By index: OnDestroy hooks may still create objects, which grows the list.
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (SceneObject* o = m_objects[i].get(); o && !o->m_destroyed) DestroyNow(*o);
    m_routines.Clear();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->Shutdown(*this);
    // Dead objects are freed while the system objects still exist, as m_systems is cleared after
    // them.
    FreeDead();
    m_objects.clear();
    m_systems.clear();
    if (s_current == this) s_current = m_previousCurrent;
}

// ---------------------------------------------------------------- frame loop

void Runtime::Step() {
    if (m_options.fixedStep) {
        Frame(m_options.frameStep);
        return;
    }
    double now = WallSeconds();
    // The first timed step has no earlier reading to subtract, so it takes frameStep; later ones
    // take the wall time since the previous step.
    float dt = m_lastWall < 0 ? m_options.frameStep : static_cast<float>(now - m_lastWall);
    m_lastWall = now;
    Frame(dt);
}

void Runtime::StepFor(float dt) { Frame(dt); }

void Runtime::RunFrames(int frames) {
    for (int i = 0; i < frames && !m_quitRequested; ++i) Step();
}

void Runtime::Run() {
    // Forgets any earlier reading, so time spent before Run does not show up as one huge first
    // frame.
    m_lastWall = -1.0;
    while (!m_quitRequested) {
        double start = WallSeconds();
        Step();
        if (m_options.headless) {
            // Without a window the loop paces itself: with a frame step of 0.02 s and 0.005 s of
            // work it sleeps 0.015 s, and a late frame does not sleep.
            double left = m_options.frameStep - (WallSeconds() - start);
            if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
    }
}

void Runtime::Quit() {
    if (m_quitRequested) return;
    m_quitting = true;
    // Set before the hooks run, so a Quit called from OnApplicationQuit returns at once and no
    // component is told twice.
    m_quitRequested = true;
    std::vector<Ref<Component>> all;
    // Null entries are the holes UnregisterComponent leaves. Components whose OnCreate has not
    // been reached are not told of the quit.
    for (Component* c : m_components)
        if (c && c->m_created && !c->m_destroyed) all.emplace_back(c);
    for (auto& r : all)
        if (Component* c = r.Get(); c && !c->m_faulted) RunHook(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

void Runtime::SetPaused(bool paused) {
    if (paused == m_paused) return;
    // Stored before anyone is told, so a system or hook that asks for the same state again returns
    // at once.
    m_paused = paused;
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->Pause(*this, paused);
    std::vector<Ref<Component>> all;
    for (Component* c : m_components)
        if (c && c->m_created && !c->m_destroyed) all.emplace_back(c);
    for (auto& r : all)
        if (Component* c = r.Get(); c && !c->m_faulted)
            RunHook(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void Runtime::Frame(float unscaledDt) {
    if (m_inFrame) throw std::logic_error("Runtime::Step called from inside a frame");
    m_inFrame = true;
    // Clears the flag on every way out, an exception included; otherwise one throwing frame would
    // make later steps fail the check above.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_inFrame};

    if (unscaledDt < 0.f) unscaledDt = 0.f;
    TimeState& t = m_time;
    ++t.frameCount;
    t.unscaledDeltaTime = unscaledDt;
    // The cap comes before the scale: an unscaled 0.5 with a maximum of 0.1 and a scale of 2 gives
    // 0.2. unscaledDeltaTime keeps the full 0.5.
    t.deltaTime = std::min(unscaledDt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += unscaledDt;
    // On a fixed step real time is the sum of the steps, so tests of real-time waits are exact.
    t.realtimeSinceStartup = m_options.fixedStep ? t.realtimeSinceStartup + unscaledDt : WallSeconds() - m_startWall;

    // Loads come first, so the objects of a new scene get OnStart and their first OnUpdate in this
    // same frame.
    RunPendingLoads();

    m_input.BeginFrame();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->SampleInput(*this);

    // Fixed steps run before the starts, so a component that starts this frame gets its first
    // OnFixedUpdate in a later frame at the earliest.
    RunFixedSteps();
    RunStarts();
    ForEachLive(HOOK_UPDATE, [this](Component& c) { RunHook(c, "OnUpdate", [&c] { c.OnUpdate(); }); });
    // Routines continue after OnUpdate and before the systems' Update, so what they move is in
    // place for OnLateUpdate and Render.
    m_routines.Resume(false);
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->Update(*this);
    ForEachLive(HOOK_LATE_UPDATE, [this](Component& c) { RunHook(c, "OnLateUpdate", [&c] { c.OnLateUpdate(); }); });
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->Render(*this);
    m_routines.Resume(true);
    // Queued destroys wait until after Render and the end-of-frame routines, so an object
    // destroyed during OnUpdate is still there for the rest of the frame's passes.
    RunDestroys();
    RunUnloads();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->FrameEnd(*this);
    FreeDead();
    // Slots are renumbered here, when the frame's passes are over and no loop is indexing the
    // lists.
    CompactComponents();
}

void Runtime::RunFixedSteps() {
    TimeState& t = m_time;
    const double step = t.fixedDeltaTime;
    // A step of zero or less would keep the loop below from ending.
    if (step <= 0) return;
    // With a step of 0.02, fixedTime at 0.10 and time at 0.15, steps run for 0.12 and 0.14; the
    // remaining 0.01 carries over to the next frame. The small tolerance keeps rounding from
    // delaying a step that is exactly due.
    while (t.fixedTime + step <= t.time + 1e-9) {
        t.fixedTime += step;
        t.inFixedStep = true;
        ForEachLive(HOOK_FIXED_UPDATE, [this](Component& c) { RunHook(c, "OnFixedUpdate", [&c] { c.OnFixedUpdate(); }); });
        for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->FixedStep(*this, t.fixedDeltaTime);
        t.inFixedStep = false;
    }
}

template <class F>
void Runtime::ForEachLive(Hook hook, F&& f) {
    // Merging may swap the list and renumber slots, so it waits until no pass is under way; the
    // newcomers then stay in rejoining until a later pass.
    if (!m_hookLists[hook].rejoining.empty() && m_iterating == 0) MergeRejoining(m_hookLists[hook], hook);
    ++m_iterating;
    // Components added meanwhile wait for the next pass; the list may grow, so index it anew.
    const std::vector<Component*>& items = m_hookLists[hook].items;
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = items[i];
        // Tested at the moment of the call, because an earlier hook in this pass may have disabled
        // or destroyed the component. A null is a hole left by LeaveHookList.
        if (c && c->m_live && c->m_started && !c->m_destroyed) f(*c);
    }
    --m_iterating;
}

void Runtime::LeaveHookList(Component& c, Hook hook) {
    uint32_t& slot = c.m_hookSlots[hook];
    if (slot == Component::NO_HOOK_SLOT) return;
    // The slot tells where the component is: still waiting in rejoining, or at an index in items.
    if (slot == Component::REJOINING) {
        std::erase(m_hookLists[hook].rejoining, &c);
    } else {
        // Nulled, not erased: erasing would shift the entries under a running pass and make the
        // other components' slots wrong.
        m_hookLists[hook].items[slot] = nullptr;
        ++m_hookLists[hook].holes;
    }
    slot = Component::NO_HOOK_SLOT;
}

// A component is in the per-frame lists of the hooks its class declares while it is live (a disabled
// one, or one on an inactive object, costs a frame nothing). Turning live, it waits here and takes
// its place by creation order before the list's next pass.
void Runtime::RejoinHookLists(Component& c) {
    for (int h = 0; h < HOOK_COUNT; ++h) {
        // Takes only hooks in the component's mask. A slot already in use means it is listed or
        // waiting, and a second entry would call the hook twice per pass.
        if (!(c.m_hookMask & (1u << h)) || c.m_hookSlots[h] != Component::NO_HOOK_SLOT) continue;
        c.m_hookSlots[h] = Component::REJOINING;
        m_hookLists[h].rejoining.push_back(&c);
    }
}

void Runtime::MergeRejoining(HookList& list, Hook hook) {
    // Slots are handed out in registration order and CompactComponents keeps that order, so a
    // lower slot means an older component.
    const auto byCreation = [](const Component* a, const Component* b) { return a->m_slot < b->m_slot; };
    std::sort(list.rejoining.begin(), list.rejoining.end(), byCreation);
    const Component* last = nullptr;
    // Finds the newest component still listed, stepping over holes at the end. The list of
    // newcomers must not be empty here, since its front is read next; ForEachLive checks that.
    for (auto it = list.items.rbegin(); it != list.items.rend() && !last; ++it) last = *it;
    if (!last || byCreation(last, list.rejoining.front())) {
        // All newer than what is there (new components, the usual case): they go at the end.
        for (Component* c : list.rejoining) {
            c->m_hookSlots[hook] = static_cast<uint32_t>(list.items.size());
            list.items.push_back(c);
        }
        list.rejoining.clear();
        return;
    }
    std::vector<Component*> merged;
    merged.reserve(list.items.size() - list.holes + list.rejoining.size());
    auto next = list.rejoining.begin();
    for (Component* c : list.items) {
        // An ordinary merge of two sorted lists that drops the holes: component slots 2, hole, 7
        // in items and 5, 9 rejoining give 2, 5, 7, 9.
        if (!c) continue;
        for (; next != list.rejoining.end() && byCreation(*next, c); ++next) merged.push_back(*next);
        merged.push_back(c);
    }
    merged.insert(merged.end(), next, list.rejoining.end());
    // Positions have changed, so each component is told its new index; LeaveHookList relies on it.
    for (size_t i = 0; i < merged.size(); ++i) merged[i]->m_hookSlots[hook] = static_cast<uint32_t>(i);
    list.items.swap(merged);
    list.holes = 0;
    list.rejoining.clear();
}

void Runtime::LeaveHookLists(Component& c) {
    for (int h = 0; h < HOOK_COUNT; ++h) LeaveHookList(c, static_cast<Hook>(h));
}

void Runtime::CompactHookLists() {
    for (int h = 0; h < HOOK_COUNT; ++h) {
        HookList& list = m_hookLists[h];
        // Compacts only when there are at least 16 holes and they make up a quarter of the list:
        // 20 holes in 100 entries stay, 25 in 100 are squeezed out.
        if (list.holes < 16 || list.holes * 4 < list.items.size()) continue;
        size_t w = 0;
        for (Component* c : list.items)
            if (c) {
                // The write index never passes the read position, so packing in place overwrites
                // no entry still to be read.
                c->m_hookSlots[h] = static_cast<uint32_t>(w);
                list.items[w++] = c;
            }
        list.items.resize(w);
        list.holes = 0;
    }
}

void Runtime::RunStarts() {
    if (m_startQueue.empty()) return;
    std::vector<Ref<Component>> queue;
    // The queue is taken whole, so components that turn live inside an OnStart are queued for the
    // next frame's starts.
    queue.swap(m_startQueue);
    for (auto& r : queue) {
        Component* c = r.Get();
        if (!c) continue;
        // Cleared even when the component is no longer live, so that EnableHooks can queue it
        // again once it is turned back on.
        c->m_startQueued = false;
        if (c->m_live && !c->m_started && !c->m_destroyed) {
            // Set before the hook, so OnStart is not run a second time whatever happens inside it.
            c->m_started = true;
            RunHook(*c, "OnStart", [c] { c->OnStart(); });
        }
    }
}

void Runtime::CompactComponents() {
    if (m_iterating) return;
    CompactHookLists();
    // The same idea as for the hook lists, with a floor of 64 holes, so a few destroyed components
    // do not cause a full renumbering.
    if (m_componentHoles < 64 || m_componentHoles * 4 < m_components.size()) return;
    size_t w = 0;
    for (size_t r = 0; r < m_components.size(); ++r) {
        if (Component* c = m_components[r]) {
            // Packing keeps the order, which MergeRejoining depends on when it compares slots as
            // ages.
            c->m_slot = w;
            m_components[w++] = c;
        }
    }
    m_components.resize(w);
    m_componentHoles = 0;
    // DeleteObject leaves null entries here. Object slots must be renumbered after they go,
    // because DeleteObject finds the owning pointer by slot.
    std::erase_if(m_objects, [](const std::unique_ptr<SceneObject>& o) { return !o; });
    for (size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->m_slot = i;
}

// ---------------------------------------------------------------- objects

Scene* Runtime::TargetScene() {
    // While a scene builder runs, parentless objects go to the scene being built, even if another
    // one is active, as in an additive load.
    if (m_building) return m_building;
    if (Scene* s = m_activeScene.Get()) return s;
    for (auto& s : m_scenes)
        if (s->m_loaded && !s->m_unloading) return s.get();
    // With no usable scene left, a fresh one is made and becomes active, so a new root has a scene
    // to belong to.
    auto untitled = std::make_unique<Scene>("Untitled", m_nextSceneHandle++, false);
    untitled->m_loaded = true;
    m_activeScene = Ref<Scene>(untitled.get());
    m_scenes.push_back(std::move(untitled));
    return m_scenes.back().get();
}

void Runtime::SetRootScene(SceneObject& object, Scene* scene) {
    object.m_scene = scene;
    // The scene lists root transforms only; a child belongs to it through its root.
    if (scene) scene->m_roots.push_back(&object.GetTransform());
}

SceneObject* Runtime::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* object = owned.get();
    // The index of the owning pointer in m_objects; it must match the push_back that follows.
    object->m_slot = m_objects.size();
    m_objects.push_back(std::move(owned));
    ++m_objectCount;
    if (m_batchDepth > 0) {
        // Inside a batch the object's hooks are held back: Activate skips it until EndBatch or
        // RunHooksNow clears this mark.
        object->m_pendingHooks = true;
        m_batch.push_back(object);
    }
    if (parent) {
        object->m_transform.m_parent = parent;
        parent->m_children.push_back(&object->m_transform);
    } else {
        SetRootScene(*object, TargetScene());
    }
    return object;
}

void Runtime::BeginBatch() { ++m_batchDepth; }

void Runtime::EndBatch() {
    if (m_batchDepth <= 0) throw std::logic_error("Runtime::EndBatch without BeginBatch");
    // Batches nest, and only the outermost end runs hooks. Instantiate called from a scene builder
    // therefore holds its objects back until the whole scene is built.
    if (--m_batchDepth > 0) return;
    std::vector<SceneObject*> batch;
    // Emptied before any hook runs, so a hook can open and close a batch of its own without
    // meeting these objects again.
    batch.swap(m_batch);
    std::vector<Ref<SceneObject>> refs(batch.begin(), batch.end());
    // The mark is cleared for the whole batch before the first hook, so a hook that activates a
    // later object of the batch is not ignored by Activate. CreateHooks and EnableHooks skip what
    // has already been done.
    for (auto& r : refs)
        if (SceneObject* o = r.Get()) o->m_pendingHooks = false;
    // Creation order keeps parents before their children.
    for (auto& r : refs) {
        SceneObject* o = r.Get();
        // Objects that are inactive now get their OnCreate from Activate when they are first
        // turned on.
        if (!o || o->m_destroyed || !o->ActiveInHierarchy()) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : o->m_components) comps.emplace_back(c.get());
        for (auto& rc : comps)
            if (Component* c = rc.Get()) {
                CreateHooks(*c);
                // Checked again because OnCreate may have destroyed or deactivated the object; it
                // should not be enabled then.
                if (r.Get() && o->ActiveInHierarchy()) EnableHooks(*c);
            }
    }
}

// Lets one object of an open batch have its hooks early. EndBatch still visits it, but finds its
// components created and live and does not repeat them.
void Runtime::RunHooksNow(SceneObject& object) {
    if (!object.m_pendingHooks) return;
    object.m_pendingHooks = false;
    if (object.m_destroyed || !object.ActiveInHierarchy()) return;
    // Reads empty once a hook has destroyed the object, which ends the work on its remaining
    // components.
    Ref<SceneObject> self(&object);
    std::vector<Ref<Component>> comps;
    for (auto& c : object.m_components) comps.emplace_back(c.get());
    for (auto& rc : comps)
        if (Component* c = rc.Get(); c && self && object.ActiveInHierarchy()) {
            CreateHooks(*c);
            if (self && object.ActiveInHierarchy()) EnableHooks(*c);
        }
}

void Runtime::RegisterComponent(Component& c) {
    // The slot is both the index used to unregister the component and its age in the per-frame
    // lists.
    c.m_slot = m_components.size();
    m_components.push_back(&c);
    m_typeLists.Add(c);
    // It joins the per-frame lists when it turns live (EnableHooks).
}

void Runtime::UnregisterComponent(Component& c) {
    // Leaves a hole instead of erasing, so the slots of other components and the loops over the
    // list stay valid; CompactComponents closes holes later.
    m_components[c.m_slot] = nullptr;
    m_typeLists.Remove(c);
    LeaveHookLists(c);
    ++m_componentHoles;
}

void Runtime::CreateHooks(Component& c) {
    if (c.m_created || c.m_destroyed) return;
    // Set before the hook, so OnCreate runs once even if the hook leads back here.
    c.m_created = true;
    RunHook(c, "OnCreate", [&c] { c.OnCreate(); });
}

void Runtime::EnableHooks(Component& c) {
    // Callers may call this freely: nothing happens unless the component is enabled, created, not
    // yet live, and neither destroyed nor faulted.
    if (!c.m_enabled || c.m_live || c.m_destroyed || c.m_faulted || !c.m_created) return;
    if (!c.m_owner->ActiveInHierarchy() || c.m_owner->m_destroyed) return;
    // Live and queued for the lists before OnEnable, so a disable from inside that hook finds a
    // consistent state to undo.
    c.m_live = true;
    RejoinHookLists(c);
    RunHook(c, "OnEnable", [&c] { c.OnEnable(); });
    // OnEnable may have turned the component off again. m_startQueued keeps one that is switched
    // off and on before its start from being queued twice.
    if (c.m_live && !c.m_started && !c.m_startQueued && !c.m_destroyed) {
        c.m_startQueued = true;
        m_startQueue.emplace_back(&c);
    }
}

void Runtime::DisableHooks(Component& c) {
    if (!c.m_live) return;
    // Cleared first, so a nested call from OnDisable returns at once and the hook runs once per
    // time the component was live.
    c.m_live = false;
    LeaveHookLists(c);
    RunHook(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Runtime::Activate(SceneObject& object) {
    std::vector<SceneObject*> subtree;
    Collect(object, subtree);
    std::vector<Ref<SceneObject>> refs(subtree.begin(), subtree.end());
    for (auto& r : refs) {
        SceneObject* o = r.Get();
        // Skips descendants that are switched off themselves, and objects in an open batch, whose
        // hooks come at its end.
        if (!o || o->m_destroyed || o->m_pendingHooks || !o->ActiveInHierarchy()) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : o->m_components) comps.emplace_back(c.get());
        for (auto& rc : comps) {
            Component* c = rc.Get();
            // Asked again for each component, since the hooks of the one before may have
            // deactivated the object.
            if (!c || !o->ActiveInHierarchy()) continue;
            CreateHooks(*c);
            EnableHooks(*c);
        }
    }
}

void Runtime::Deactivate(SceneObject& object) {
    std::vector<SceneObject*> subtree;
    Collect(object, subtree);
    std::vector<Ref<SceneObject>> refs(subtree.begin(), subtree.end());
    for (auto& r : refs) {
        SceneObject* o = r.Get();
        if (!o) continue;
        // Components are held by Refs because OnDisable may destroy its neighbours on the same
        // object.
        std::vector<Ref<Component>> comps;
        for (auto& c : o->m_components) comps.emplace_back(c.get());
        for (auto& rc : comps)
            if (Component* c = rc.Get()) {
                DisableHooks(*c);
                // Routines end with the object's activity, as they would on a device.
                if (c->m_routineCount) StopRoutines(*c);
            }
    }
}

void Runtime::Destroy(SceneObject* object, float delaySeconds) {
    if (!object || object->m_destroyed) return;
    // The delay runs on scaled game time and a negative one counts as zero. Called at time 10 with
    // a delay of 2, the object goes at the end of the first frame whose time reaches 12.
    m_destroyQueue.push_back({Ref<SceneObject>(object), {}, m_time.time + std::max(0.f, delaySeconds)});
}

void Runtime::Destroy(Component* component) {
    if (!component || component->m_destroyed) return;
    // Due at the current time, so it goes in this frame's RunDestroys, or in the next frame's when
    // asked for from within that pass.
    m_destroyQueue.push_back({{}, Ref<Component>(component), m_time.time});
}

// The hooks run inside this call and Refs to the object read empty afterwards, but the memory
// stays until FreeDead.
void Runtime::DestroyImmediate(SceneObject* object) {
    if (object && !object->m_destroyed) DestroyNow(*object);
}

void Runtime::DestroyImmediate(Component* component) {
    if (component && !component->m_destroyed) DestroyComponentNow(*component);
}

void Runtime::RunDestroys() {
    if (m_destroyQueue.empty()) return;
    std::vector<DelayedDestroy> due;
    std::vector<DelayedDestroy> later;
    for (auto& d : m_destroyQueue) (d.at <= m_time.time + 1e-9 ? due : later).push_back(d);
    m_destroyQueue.swap(later);
    for (auto& d : due) {
        // An object queued twice, or taken along with a parent, reads empty here and is skipped.
        if (SceneObject* o = d.object.Get()) DestroyNow(*o);
        if (Component* c = d.component.Get()) DestroyComponentNow(*c);
    }
    // Destroys queued by OnDestroy hooks wait for the next frame: they are in m_destroyQueue.
}

void Runtime::DestroyComponentNow(Component& c) {
    if (c.m_destroyed) return;
    DisableHooks(c);
    // Set before OnDestroy, so destroying the same component from inside the hook does nothing. It
    // comes after DisableHooks, so OnDisable still sees a component that is not marked destroyed.
    c.m_destroyed = true;
    // A routine that is itself making this call can only be marked for stopping. The scheduler
    // ends it after its step and then still lowers the count on this component, one reason its
    // memory must outlast the call.
    if (c.m_routineCount) StopRoutines(c);
    if (c.m_created) RunHook(c, "OnDestroy", [&c] { c.OnDestroy(); });
    if (c.m_routineCount) StopRoutines(c);
    UnregisterComponent(c);
    auto& list = c.m_owner->m_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            (*it)->MarkDead();
            // Freed at the end of the frame: the hook that destroyed it may still be on the stack.
            m_deadComponents.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void Runtime::DestroyNow(SceneObject& object) {
    if (object.m_destroyed) return;
    // Hooks may destroy more at once, even an ancestor of what this call is destroying; each call
    // runs the hooks of, and frees, only the objects it marked itself.
    const uint64_t call = ++m_destroyCalls;
    std::vector<SceneObject*> subtree;
    // Hooks may create children under the dying objects; those go too, so collect until nothing is new.
    for (;;) {
        subtree.clear();
        Collect(object, subtree);
        std::vector<SceneObject*> fresh;
        for (SceneObject* o : subtree)
            if (!o->m_destroyed) fresh.push_back(o);
        // The loop ends with subtree holding the full final tree, and the freeing below walks that
        // list.
        if (fresh.empty()) break;
        for (SceneObject* o : fresh) {
            o->m_destroyed = true;
            o->m_destroyCall = call;
        }
        std::vector<Ref<Component>> comps;
        for (SceneObject* o : fresh)
            for (auto& c : o->m_components) comps.emplace_back(c.get());
        // The whole set is disabled before the first OnDestroy, so no OnDestroy runs while another
        // component of the set is still live.
        for (auto& r : comps)
            if (Component* c = r.Get()) DisableHooks(*c);
        for (auto& r : comps)
            if (Component* c = r.Get()) {
                c->m_destroyed = true;
                if (c->m_routineCount) StopRoutines(*c);
                if (c->m_created) RunHook(*c, "OnDestroy", [c] { c->OnDestroy(); });
                if (c->m_routineCount) StopRoutines(*c);
            }
        for (size_t i = 0; i < m_systems.size(); ++i)
            for (SceneObject* o : fresh) m_systems[i]->ObjectDestroyed(*this, *o);
    }
    // Unlink the subtree's root, then free children before parents. Members an outer call is still
    // destroying are left to it, cut loose from what is freed here.
    Transform& t = object.m_transform;
    auto& siblings = t.SiblingList();
    std::erase(siblings, &t);
    t.m_parent = nullptr;
    t.Moved();
    object.m_scene = nullptr;
    // Reversed pre-order puts children first: A, B, C is freed as C, B, A.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject& o = **it;
        if (o.m_destroyCall == call) {
            DeleteObject(o);
            continue;
        }
        // Say B, a child of A, is being destroyed and its OnDestroy destroys A at once. The inner
        // call marked only A, so it frees A and cuts B loose here; the outer call then frees B
        // without following a parent that is gone.
        Transform* parent = o.m_transform.m_parent;
        if (parent && parent->Owner().m_destroyCall == call) {
            o.m_transform.m_parent = nullptr;
            o.m_transform.Moved();
            o.m_scene = nullptr;
        }
    }
}

void Runtime::DeleteObject(SceneObject& object) {
    for (auto& c : object.m_components) {
        UnregisterComponent(*c);
        c->MarkDead();
    }
    // By now the children are either freed or cut loose by DestroyNow, so the list is dropped
    // without visiting them.
    object.m_transform.m_children.clear();
    object.m_transform.MarkDead();
    object.MarkDead();
    --m_objectCount;
    // Freed at the end of the frame, for the same reason as components.
    m_deadObjects.push_back(std::move(m_objects[object.m_slot]));
}

// Call this only when no hook of a dead object can still be on the stack; Frame does so after its
// last pass, the destructor after the systems' Shutdown.
void Runtime::FreeDead() {
    m_deadObjects.clear();
    m_deadComponents.clear();
}

void Runtime::SurviveSceneLoads(SceneObject* object) {
    if (!object) return;
    // The whole tree moves with its root, even when the call names a child, since scenes list
    // roots only.
    Transform* root = object->GetTransform().Root();
    SceneObject& r = root->Owner();
    // A second call changes nothing; without this the root would be moved out of the list and
    // added to it again.
    if (r.m_scene == m_persistent.get()) return;
    if (r.m_scene) std::erase(r.m_scene->m_roots, root);
    SetRootScene(r, m_persistent.get());
}

SceneObject* Runtime::CloneNode(const SceneObject& original, Transform* parent, CloneMap& map,
                                std::vector<SceneObject*>& made) {
    SceneObject* copy = CreateObject(original.Name(), parent);
    made.push_back(copy);
    copy->m_tag = original.m_tag;
    copy->m_layer = original.m_layer;
    copy->m_activeSelf = original.m_activeSelf;
    copy->m_transform.m_localPosition = original.m_transform.m_localPosition;
    copy->m_transform.m_localRotation = original.m_transform.m_localRotation;
    copy->m_transform.m_localScale = original.m_transform.m_localScale;
    copy->m_transform.Moved();
    // Both the object and its transform are mapped, since a Ref in the hierarchy may name either.
    map.Map(&original, copy);
    map.Map(&original.m_transform, &copy->m_transform);
    for (auto& c : original.m_components) {
        if (c->m_destroyed) continue;
        // Only this component is left out; the rest of the object and its children are still
        // copied.
        if (!c->m_cloner) {
            Log::Error("cannot clone a component that is not copyable; it is left out", &original);
            continue;
        }
        // Refs copied while the cloner runs register with the active CloneMap, which points them
        // at the copies in Resolve.
        std::unique_ptr<Component> cc(c->m_cloner(*c));
        cc->m_cloner = c->m_cloner;
        cc->m_hookMask = c->m_hookMask;
        Component* raw = cc.get();
        copy->Attach(std::move(cc));
        map.Map(c.get(), raw);
    }
    // Children are created under the copy, not in a scene's root list, and the same map covers the
    // whole tree.
    for (Transform* child : original.m_transform.m_children) CloneNode(child->Owner(), &copy->m_transform, map, made);
    return copy;
}

SceneObject* Runtime::Clone(const SceneObject& original, Transform* parent) {
    // The batch holds back all hooks until the references are settled, so no OnCreate sees a Ref
    // still pointing into the original.
    BeginBatch();
    SceneObject* copy = nullptr;
    {
        CloneMap map;
        std::vector<SceneObject*> made;
        copy = CloneNode(original, parent, map, made);
        // Every copy is mapped by now. A Ref from the original to its own child ends up at the
        // copied child; one to an object outside the hierarchy stays as it was.
        map.Resolve();
    }
    EndBatch();
    return copy;
}

SceneObject* Runtime::Find(const std::string& name) const {
    // Searches in creation order, so the oldest active object of that name wins. The scan covers
    // every object, so its cost grows with their number.
    for (auto& o : m_objects)
        if (o && !o->m_destroyed && o->m_name == name && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

SceneObject* Runtime::FindWithTag(const std::string& tag) const {
    for (auto& o : m_objects)
        if (o && !o->m_destroyed && o->m_tag == tag && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Runtime::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : m_objects)
        if (o && !o->m_destroyed && o->m_tag == tag && o->ActiveInHierarchy()) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- scenes

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) { m_sceneBuilders[name] = std::move(builder); }

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!CanLoadScene(name)) {
        Log::Error("scene '" + name + "' cannot be loaded: no scene of that name is registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->m_sceneName = name;
    // Nothing is built here: the request waits for RunPendingLoads at the start of the next frame,
    // and the operation completes there.
    m_pendingLoads.push_back({name, mode, op});
    return op;
}

void Runtime::RunPendingLoads() {
    if (m_pendingLoads.empty()) return;
    std::vector<PendingLoadRecord> loads;
    // Loads asked for by builders, hooks or callbacks during this pass go to the new queue and
    // wait for the next frame.
    loads.swap(m_pendingLoads);
    for (auto& load : loads) {
        if (load.mode == LoadSceneMode::Single) {
            std::vector<Ref<Scene>> old;
            // Held by Refs, as hooks run while the old scenes are emptied. The persistent scene is
            // not in this list and stays.
            for (auto& s : m_scenes) old.emplace_back(s.get());
            for (auto& r : old) {
                Scene* s = r.Get();
                if (!s) continue;
                DestroySceneObjects(*s);
                s->m_loaded = false;
            }
            std::erase_if(m_scenes, [](const std::unique_ptr<Scene>& s) { return !s->m_loaded; });
        }
        auto scene = std::make_unique<Scene>(load.name, m_nextSceneHandle++, false);
        Scene* raw = scene.get();
        m_scenes.push_back(std::move(scene));
        // An additive load leaves the active scene and sceneLoadTime alone, unless there is no
        // active scene.
        if (load.mode == LoadSceneMode::Single || !m_activeScene.Get()) {
            m_activeScene = Ref<Scene>(raw);
            m_time.sceneLoadTime = m_time.time;
        }
        Scene* previousBuilding = m_building;
        // Sends the builder's root objects to this scene through TargetScene; the earlier value is
        // put back after EndBatch.
        m_building = raw;
        BeginBatch();
        std::optional<std::string> failure;
        try {
            m_sceneBuilders.at(load.name)(*this, *raw);
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown error";
        }
        if (failure) {
            Log::Error("scene '" + load.name + "' could not be built and is not loaded: " + *failure);
            // What it built goes before any of it gets a hook; the frame's other loads go on.
            DestroySceneObjects(*raw);
            // The batch still lists the destroyed objects, but their Refs read empty, so no hook
            // runs for them.
            EndBatch();
            m_building = previousBuilding;
            std::erase_if(m_scenes, [raw](const std::unique_ptr<Scene>& p) { return p.get() == raw; });
            // The failed scene may have been made active above; its Ref reads empty now, and the
            // first loaded scene takes over.
            if (!m_activeScene.Get())
                for (auto& p : m_scenes)
                    if (p->m_loaded) {
                        m_activeScene = Ref<Scene>(p.get());
                        break;
                    }
            // A failed load completes as well, so nobody waits forever; its operation has no scene
            // set, which tells it from a success.
            Complete(*load.op);
            if (load.unloadAfter) Complete(*load.unloadAfter);
            continue;
        }
        // Loaded before EndBatch, so an OnCreate hook that looks the scene up by name finds it.
        raw->m_loaded = true;
        EndBatch();
        m_building = previousBuilding;
        load.op->m_scene = Ref<Scene>(raw);
        if (load.unloadAfter) {
            // Unloaded while it was still loading: it goes at the end of this frame.
            raw->m_unloading = true;
            m_pendingUnloads.push_back({Ref<Scene>(raw), load.unloadAfter});
        }
        // Callbacks come after OnCreate and OnEnable of the scene's active objects, but before
        // their OnStart, which RunStarts runs later in the frame.
        Complete(*load.op);
    }
}

void Runtime::Complete(AsyncOperation& op) {
    // Marked done first, so a callback added from within another one is called at once by
    // OnCompleted instead of being stored.
    op.m_done = true;
    // Moved out, so the loop does not walk a list that a callback could still reach.
    auto callbacks = std::move(op.m_callbacks);
    for (auto& cb : callbacks) cb(op);
}

void Runtime::DestroySceneObjects(Scene& scene) {
    // OnDestroy hooks may make new roots in the scene (it can still be the active one): they go too.
    for (bool more = true; more;) {
        more = false;
        std::vector<Ref<SceneObject>> roots;
        for (Transform* t : scene.m_roots) roots.emplace_back(&t->Owner());
        for (auto& r : roots)
            if (SceneObject* o = r.Get(); o && !o->m_destroyed) {
                DestroyNow(*o);
                more = true;
            }
    }
}

std::shared_ptr<AsyncOperation> Runtime::UnloadSceneAsync(Scene* scene) {
    if (!scene || !scene->m_loaded || scene->m_unloading || scene->m_persistent) {
        Log::Error(std::string("cannot unload scene '") + (scene ? scene->Name() : std::string("(none)")) +
                   "': it is not loaded");
        return nullptr;
    }
    // From here on GetSceneByName no longer finds the scene and a second unload is refused, but
    // its objects live until RunUnloads.
    scene->m_unloading = true;
    auto op = std::make_shared<AsyncOperation>();
    op->m_sceneName = scene->Name();
    op->m_scene = Ref<Scene>(scene);
    m_pendingUnloads.push_back({Ref<Scene>(scene), op});
    return op;
}

std::shared_ptr<AsyncOperation> Runtime::UnloadSceneAsync(const std::string& name) {
    if (Scene* s = GetSceneByName(name)) return UnloadSceneAsync(s);
    // Requested but not built yet (loads take effect next frame): it is unloaded once it is.
    for (auto& load : m_pendingLoads)
        if (load.name == name && !load.unloadAfter) {
            // The load keeps its own operation; this second one completes when the unload is
            // carried out, or at once if the build fails.
            load.unloadAfter = std::make_shared<AsyncOperation>();
            load.unloadAfter->m_sceneName = name;
            return load.unloadAfter;
        }
    Log::Error("cannot unload scene '" + name + "': it is not loaded");
    return nullptr;
}

void Runtime::RunUnloads() {
    if (m_pendingUnloads.empty()) return;
    std::vector<PendingUnload> unloads;
    unloads.swap(m_pendingUnloads);
    for (auto& u : unloads) {
        if (Scene* s = u.scene.Get()) {
            DestroySceneObjects(*s);
            s->m_loaded = false;
            // Asked before the scene is erased, because the Ref reads empty afterwards.
            bool wasActive = m_activeScene.Get() == s;
            std::erase_if(m_scenes, [s](const std::unique_ptr<Scene>& p) { return p.get() == s; });
            if (wasActive) {
                // If no loaded scene is left to take over, the active scene stays empty and
                // TargetScene makes a new one when a root needs it.
                m_activeScene.Reset();
                for (auto& p : m_scenes)
                    if (p->m_loaded) {
                        m_activeScene = Ref<Scene>(p.get());
                        break;
                    }
            }
        }
        // Completes even when the scene is already gone, for instance replaced by a single load in
        // the meantime.
        u.op->m_done = true;
        auto callbacks = std::move(u.op->m_callbacks);
        for (auto& cb : callbacks) cb(*u.op);
    }
}

bool Runtime::SetActiveScene(Scene* scene) {
    // The persistent scene cannot be active: objects created in it would outlive every load.
    if (!scene || !scene->m_loaded || scene->m_persistent) return false;
    m_activeScene = Ref<Scene>(scene);
    return true;
}

Scene* Runtime::GetSceneByName(const std::string& name) const {
    for (auto& s : m_scenes)
        if (s->m_loaded && !s->m_unloading && s->m_name == name) return s.get();
    return nullptr;
}

bool Runtime::IsSceneLoading(const std::string& name) const {
    // A load that is to be unloaded right after does not count, so the answer matches what
    // GetSceneByName will find later.
    return std::any_of(m_pendingLoads.begin(), m_pendingLoads.end(),
                       [&](const PendingLoadRecord& load) { return load.name == name && !load.unloadAfter; });
}

std::vector<Scene*> Runtime::LoadedScenes() const {
    std::vector<Scene*> out;
    // Scenes waiting to be unloaded are included here, unlike in GetSceneByName, as their objects
    // still exist.
    for (auto& s : m_scenes)
        if (s->m_loaded) out.push_back(s.get());
    return out;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    // On a finished operation the callback runs immediately, inside this call.
    if (m_done)
        callback(*this);
    else
        m_callbacks.push_back(std::move(callback));
}

// ---------------------------------------------------------------- templates and resources

void Runtime::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    m_resources.RegisterTemplate(path, std::move(builder));
}

SceneObject* Runtime::Instantiate(const std::string& path, Transform* parent) {
    const TemplateBuilder* builder = m_resources.Template(path);
    if (!builder) {
        Log::Error("no object template at resource path '" + path + "'");
        return nullptr;
    }
    // The batch holds the hooks back until the object hangs under its parent, so OnCreate already
    // sees the final hierarchy.
    BeginBatch();
    SceneObject* object = nullptr;
    try {
        object = (*builder)(*this);
        if (object && parent) object->GetTransform().SetParent(parent, false);
    } catch (...) {
        // The batch must be closed on an exception too; otherwise the depth would stay above zero
        // and later objects would wait for their hooks indefinitely.
        EndBatch();
        throw;
    }
    EndBatch();
    return object;
}

void Runtime::RegisterResource(const std::string& path, std::string bytes) {
    m_resources.RegisterResource(path, std::move(bytes));
}

bool Runtime::LoadResource(const std::string& path, std::string& bytes, std::size_t maxBytes) const {
    return m_resources.Load(path, bytes, maxBytes);
}

std::vector<std::string> Runtime::ListResources(const std::string& folder) const { return m_resources.List(folder); }

// ---------------------------------------------------------------- hooks

void Runtime::Fault(Component& c, const char* hook, std::string_view message) {
    if (c.m_faulted) return;  // logged once: the first fault says what went wrong
    c.m_faulted = true;
    // Turned off directly, not through DisableHooks, so a component that has just failed gets no
    // OnDisable call.
    c.m_live = false;
    LeaveHookLists(c);
    if (c.m_routineCount) StopRoutines(c);
    Log::Error(std::string(hook) + " of '" + c.m_owner->Name() + "' (" + ReadableTypeName(typeid(c)) + ") threw: " +
                   std::string(message) + "; the component is taken out of play",
               c.m_owner);
}

// ---------------------------------------------------------------- routines

RoutineHandle Runtime::StartRoutine(Component& owner, Routine routine) {
    // An empty routine gives an empty handle without a log entry.
    if (!routine.Valid()) return {};
    // Matches Deactivate, which stops routines with the object. A disabled component on an active
    // object may still start one. A refused routine is destroyed with the parameter, without
    // running a step.
    if (owner.m_destroyed || !owner.m_owner->ActiveInHierarchy()) {
        Log::Error("a routine cannot start on '" + owner.m_owner->Name() + "': the object is inactive", owner.m_owner);
        return {};
    }
    return m_routines.Start(owner, std::move(routine));
}

void Runtime::StopRoutine(RoutineHandle handle) { m_routines.Stop(handle); }
void Runtime::StopRoutines(Component& owner) { m_routines.StopAll(owner); }
bool Runtime::IsRoutineRunning(RoutineHandle handle) const { return m_routines.IsRunning(handle); }

}  // namespace engine
