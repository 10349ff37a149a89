#pragma once
// Knows the current level's markers and the root UI canvas.
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "engine/ui/Canvas.h"

class GameManager : public engine::SceneSingleton<GameManager> {
public:
    engine::Ref<engine::ui::Canvas> m_canvas;

    void RegisterStart(engine::SceneObject* start) { m_start = start; }
    void RegisterEnd(engine::SceneObject* end) { m_end = end; }
    void RegisterStabObject(engine::SceneObject* stab) { m_stabObject = stab; }
    void RegisterSlicer(engine::Transform* slicer) { m_slicer = slicer; }

    glm::vec3 StartPos() const;
    glm::vec3 EndPos() const;
    glm::vec3 StabObjectPos() const;
    engine::Transform* Slicer() const { return m_slicer.Get(); }
    engine::SceneObject* Start() const { return m_start.Get(); }

    float GetLevelDistance() const { return EndPos().z - StartPos().z; }
    // Forgets the start marker; the other markers are overwritten by the next level's registrations.
    void ResetGame() { m_start.Reset(); }

protected:
    void Init() override;

private:
    engine::Ref<engine::SceneObject> m_start;
    engine::Ref<engine::SceneObject> m_end;
    engine::Ref<engine::SceneObject> m_stabObject;
    engine::Ref<engine::Transform> m_slicer;
};

// At the root of every level scene: hands the level's markers to the game manager.
class GameRoot : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_start;
    engine::Ref<engine::SceneObject> m_end;
    engine::Ref<engine::SceneObject> m_stabObject;

    void OnCreate() override;
};
