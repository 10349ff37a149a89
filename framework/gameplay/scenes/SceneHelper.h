#pragma once
// Single scene operations on the current runtime. Each is a no-op returning false without one.
#include <string>

#include "engine/core/Scene.h"

namespace OVGameplay {

class SceneHelper {
public:
    // Reloads the active scene by its name, replacing every loaded scene.
    static void ReloadScene();
    // False, and nothing requested, when no scene of that name can be loaded.
    static bool LoadSceneByName(const std::string& m_name, engine::LoadSceneMode mode);
    static bool IsSceneValid(const std::string& m_name);
    // False when no loaded scene (not already unloading) has that name.
    static bool UnloadScene(const std::string& m_name);
};

}  // namespace OVGameplay
