/*
 * Puts a check on the current runtime in front of scene loads and unloads. A true result from
 * LoadSceneByName or UnloadScene means that the request was made, not that the scene is already
 * there or gone.
 */
#include "framework/gameplay/scenes/SceneHelper.h"

#include "engine/core/Runtime.h"

namespace OVGameplay {

void SceneHelper::ReloadScene() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    // The check comes first, so an active scene that cannot be loaded again by name stays as it
    // is.
    if (engine::Scene* active = rt->ActiveScene(); active && rt->CanLoadScene(active->Name()))
        rt->LoadSceneAsync(active->Name(), engine::LoadSceneMode::Single);
}

bool SceneHelper::LoadSceneByName(const std::string& m_name, engine::LoadSceneMode mode) {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt || !rt->CanLoadScene(m_name)) return false;
    rt->LoadSceneAsync(m_name, mode);
    return true;
}

bool SceneHelper::IsSceneValid(const std::string& m_name) {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt && rt->CanLoadScene(m_name);
}

bool SceneHelper::UnloadScene(const std::string& m_name) {
    engine::Runtime* rt = engine::Runtime::Current();
    // A scene still loading counts: it is unloaded once it is built.
    if (!rt || (!rt->GetSceneByName(m_name) && !rt->IsSceneLoading(m_name))) return false;
    rt->UnloadSceneAsync(m_name);
    return true;
}

}  // namespace OVGameplay
