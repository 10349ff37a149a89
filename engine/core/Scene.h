#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Transform;

// A loaded scene: the root objects built by one scene builder. The runtime owns it.
class Scene : public Object {
public:
    Scene(std::string name, int handle, bool persistent) : m_name(std::move(name)), m_handle(handle), m_persistent(persistent) {}
    const std::string& Name() const { return m_name; }
    int Handle() const { return m_handle; }
    bool IsLoaded() const { return m_loaded; }
    // The scene that keeps objects marked to survive scene loads.
    bool IsPersistent() const { return m_persistent; }
    const std::vector<Transform*>& Roots() const { return m_roots; }

private:
    friend class Runtime;
    friend class Transform;
    std::string m_name;
    int m_handle;
    bool m_persistent;
    bool m_loaded = false;
    bool m_unloading = false;
    std::vector<Transform*> m_roots;
};

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load or unload. Completed callbacks run on the main thread in
// the frame the operation finishes.
class AsyncOperation {
public:
    bool IsDone() const { return m_done; }
    float Progress() const { return m_done ? 1.f : 0.f; }
    const std::string& SceneName() const { return m_sceneName; }
    Scene* GetScene() const { return m_scene.Get(); }
    // Called at once when already done.
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

private:
    friend class Runtime;
    std::string m_sceneName;
    Ref<Scene> m_scene;
    bool m_done = false;
    std::vector<std::function<void(AsyncOperation&)>> m_callbacks;
};

}  // namespace engine
