#pragma once
// Stand-in for the level loop's game manager, with its API, so the knife code builds and is tested
// before the level loop is on this branch. The build uses it only while game/GameManager.h is absent.
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

class GameManager : public engine::SceneSingleton<GameManager> {
public:
    void RegisterStart(engine::SceneObject* start) { m_start = start; }
    void RegisterEnd(engine::SceneObject* end) { m_end = end; }
    void RegisterStabObject(engine::SceneObject* stab) { m_stabObject = stab; }
    void RegisterSlicer(engine::Transform* slicer) { m_slicer = slicer; }

    glm::vec3 StartPos() const { return PositionOf(m_start); }
    glm::vec3 EndPos() const { return PositionOf(m_end); }
    glm::vec3 StabObjectPos() const { return PositionOf(m_stabObject); }
    engine::Transform* Slicer() const { return m_slicer.Get(); }
    float GetLevelDistance() const { return EndPos().z - StartPos().z; }

private:
    static glm::vec3 PositionOf(const engine::Ref<engine::SceneObject>& o) {
        engine::SceneObject* p = o.Get();
        return p ? p->GetTransform().Position() : glm::vec3(0.f);
    }
    engine::Ref<engine::SceneObject> m_start;
    engine::Ref<engine::SceneObject> m_end;
    engine::Ref<engine::SceneObject> m_stabObject;
    engine::Ref<engine::Transform> m_slicer;
};
