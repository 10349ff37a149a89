#pragma once
// The runtime owns every scene, scene object and backend, the clock and the frame loop.
// See FrameOrder.h for the order of one frame. One runtime is "current" at a time (the latest one
// constructed and not yet destroyed); static accessors such as Time:: and SceneSingleton read it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/core/ResourceRegistry.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

struct RuntimeOptions {
    bool fixedStep = true;           // advance by frameStep per Step(), ignoring the wall clock
    float frameStep = 1.f / 60.f;
    bool headless = true;
    std::filesystem::path dataDir;   // where the preference store lives; empty: no persistence
    std::filesystem::path contentDir;  // raw resources are read from here
};

class Runtime {
public:
    using SceneBuilder = std::function<void(Runtime&, Scene&)>;
    using TemplateBuilder = ResourceRegistry::TemplateBuilder;

    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();
    const RuntimeOptions& Options() const { return m_options; }

    // --- frame loop
    void Step();                    // one frame of frameStep (fixed) or of the wall-clock time since the last
    void StepFor(float dt);         // one frame of exactly dt seconds
    void RunFrames(int frames);
    void Run();                     // wall-clock loop until Quit()
    void Quit();                    // OnApplicationQuit everywhere, then the loop ends; the destructor calls it when nobody did
    bool IsQuitting() const { return m_quitting; }
    bool QuitRequested() const { return m_quitRequested; }
    void SetPaused(bool paused);    // OnApplicationPause(paused) everywhere, when it changes
    bool IsPaused() const { return m_paused; }

    TimeState& GetTime() { return m_time; }
    const TimeState& GetTime() const { return m_time; }
    InputState& GetInput() { return m_input; }

    // --- objects
    // New objects are roots of the active scene (or of the scene being built).
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Deferred to the end of the frame (or later by delaySeconds of scaled time).
    void Destroy(SceneObject* object, float delaySeconds = 0.f);
    void Destroy(Component* component);
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);
    void SurviveSceneLoads(SceneObject* object);
    // Copies a hierarchy; Refs between its members are pointed at the copies.
    SceneObject* Clone(const SceneObject& original, Transform* parent = nullptr);

    // Objects built inside a batch get their hooks when the outermost batch ends, so builders can
    // wire fields before any OnCreate runs.
    void BeginBatch();
    void EndBatch();
    // Gives an object built in a batch that has not ended its creation and enable hooks now (a
    // singleton read while its scene or template is being built); objects added to it afterwards get
    // theirs at once. Its children still wait for the batch.
    void RunHooksNow(SceneObject& object);

    // Through lists kept per type asked for: the cost is the number of T, not of objects.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    SceneObject* Find(const std::string& name) const;  // active objects only
    size_t ObjectCount() const { return m_objectCount; }

    // --- scenes
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool CanLoadScene(const std::string& name) const { return m_sceneBuilders.count(name) != 0; }
    // Takes effect at the start of the next frame, in request order. Unknown names log an error
    // and return nullptr.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    Scene* ActiveScene() const { return m_activeScene.Get(); }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(const std::string& name) const;  // a loaded scene, or nullptr
    // A load of that name was requested and is not built yet (and not already to be unloaded).
    bool IsSceneLoading(const std::string& name) const;
    std::vector<Scene*> LoadedScenes() const;  // in load order, without the persistent scene
    Scene* PersistentScene() const { return m_persistent.get(); }

    // --- templates and raw resources
    void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    bool HasTemplate(const std::string& path) const { return m_resources.HasTemplate(path); }
    // Builds a fresh copy of the template; nullptr and an error in the log for an unknown path.
    SceneObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    void RegisterResource(const std::string& path, std::string bytes);
    bool HasRegisteredResource(const std::string& path) const { return m_resources.IsRegistered(path); }
    // Registered bytes, else the file under the content folder, read as ResourceRegistry::Load
    // does (regular files up to `maxBytes` only). False when neither exists or the file is refused.
    bool LoadResource(const std::string& path, std::string& bytes, std::size_t maxBytes = file_caps::CONFIG) const;
    // Paths of the resources directly inside `folder` (registered ones and entries other than
    // folders under the content folder), sorted, without duplicates.
    std::vector<std::string> ListResources(const std::string& folder) const;

    // --- backends (adding one from inside a frame is safe: systems are walked by index; it joins
    // the phases that have not run yet)
    template <class T, class... Args>
    T* AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = system.get();
        m_systemIndex[std::type_index(typeid(T))] = raw;
        m_systems.push_back(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        auto it = m_systemIndex.find(std::type_index(typeid(T)));
        if (it != m_systemIndex.end()) return static_cast<T*>(it->second);
        // Asked for by a base class: found once, then indexed under it too.
        for (auto& s : m_systems)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                m_systemIndex[std::type_index(typeid(T))] = t;
                return t;
            }
        return nullptr;
    }

    // --- hooks
    // Runs one hook of a component. An exception it lets out is logged once (the hook, the object,
    // the component's class and the message) and takes the component out of play: no hook of it
    // runs again but OnDestroy, events pass it over, and the frame goes on. The frame loop calls
    // every hook through this; systems use it for the hooks they call (contacts, pointer handlers).
    template <class F>
    void RunHook(Component& c, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Fault(c, hook, e.what());
        } catch (...) {
            Fault(c, hook, "an exception that is not a std::exception");
        }
    }
    void Fault(Component& c, const char* hook, std::string_view message);

    // --- routines (use Component::StartRoutine)
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(Component& owner);
    bool IsRoutineRunning(RoutineHandle handle) const;
    size_t RoutineCount() const { return m_routines.Count(); }

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    void Frame(float unscaledDt);
    void RunPendingLoads();
    static void Complete(AsyncOperation& op);  // done, then its completed callbacks
    void RunFixedSteps();
    void RunStarts();
    // The per-frame hooks, each with the components that may do something in it, in creation order.
    enum Hook : int { HOOK_FIXED_UPDATE, HOOK_UPDATE, HOOK_LATE_UPDATE, HOOK_COUNT };
    struct HookList {
        std::vector<Component*> items;  // holes (nullptr) filled on compaction
        size_t holes = 0;
        // Components enabled again after leaving: merged in creation order before the next pass.
        std::vector<Component*> rejoining;
    };
    template <class F>
    void ForEachLive(Hook hook, F&& f);
    void LeaveHookList(Component& c, Hook hook);
    void LeaveHookLists(Component& c);
    void RejoinHookLists(Component& c);
    void MergeRejoining(HookList& list, Hook hook);
    void CompactHookLists();
    void RunDestroys();
    void RunUnloads();
    void DestroySceneObjects(Scene& scene);

    // Activation: hooks for an object and its subtree after its active-in-hierarchy changed.
    void Activate(SceneObject& object);
    void Deactivate(SceneObject& object);
    void CreateHooks(Component& c);
    void EnableHooks(Component& c);
    void DisableHooks(Component& c);
    void RegisterComponent(Component& c);
    void UnregisterComponent(Component& c);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void DeleteObject(SceneObject& object);
    void CompactComponents();
    void FreeDead();
    Scene* TargetScene();
    void SetRootScene(SceneObject& object, Scene* scene);
    SceneObject* CloneNode(const SceneObject& original, Transform* parent, CloneMap& map, std::vector<SceneObject*>& made);

    RuntimeOptions m_options;
    TimeState m_time;
    InputState m_input;
    bool m_quitting = false;
    bool m_quitRequested = false;
    bool m_paused = false;
    bool m_inFrame = false;
    double m_lastWall = -1.0;
    double m_startWall = 0.0;

    std::vector<std::unique_ptr<SceneObject>> m_objects;  // holes (nullptr) filled on compaction
    size_t m_objectCount = 0;
    std::vector<Component*> m_components;                 // every component, in creation order
    mutable ComponentLists m_typeLists;                   // the same, by the types looked up
    size_t m_componentHoles = 0;
    HookList m_hookLists[HOOK_COUNT];
    int m_iterating = 0;
    std::vector<Ref<Component>> m_startQueue;
    std::vector<std::unique_ptr<SceneObject>> m_deadObjects;
    std::vector<std::unique_ptr<Component>> m_deadComponents;

    uint64_t m_destroyCalls = 0;  // numbers each DestroyNow, which marks the objects it destroys
    int m_batchDepth = 0;
    std::vector<SceneObject*> m_batch;

    struct DelayedDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double at;
    };
    std::vector<DelayedDestroy> m_destroyQueue;

    std::unordered_map<std::string, SceneBuilder> m_sceneBuilders;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::unique_ptr<Scene> m_persistent;
    Ref<Scene> m_activeScene;
    Scene* m_building = nullptr;
    int m_nextSceneHandle = 1;
    struct PendingLoadRecord {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
        std::shared_ptr<AsyncOperation> unloadAfter;  // unloaded before it was built
    };
    std::vector<PendingLoadRecord> m_pendingLoads;
    struct PendingUnload {
        Ref<Scene> scene;
        std::shared_ptr<AsyncOperation> op;
    };
    std::vector<PendingUnload> m_pendingUnloads;

    ResourceRegistry m_resources;

    std::vector<std::unique_ptr<RuntimeSystem>> m_systems;
    mutable std::unordered_map<std::type_index, RuntimeSystem*> m_systemIndex;

    RoutineScheduler m_routines;
    int m_nextInstanceId = 1;
    Runtime* m_previousCurrent = nullptr;
};

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
    for (Component* c : m_typeLists.Of<T>(m_components)) {
        if (c->m_destroyed) continue;
        if (includeInactive || c->Owner().ActiveInHierarchy()) return ComponentCast<T>(c);
    }
    return nullptr;
}

template <class T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : m_typeLists.Of<T>(m_components)) {
        if (c->m_destroyed) continue;
        if (includeInactive || c->Owner().ActiveInHierarchy()) out.push_back(ComponentCast<T>(c));
    }
    return out;
}

}  // namespace engine
