#pragma once
// Knows the current level's markers and the root UI canvas.
#include <string>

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
    void RegisterTitle(std::string title) { m_title = std::move(title); }

    glm::vec3 StartPos() const;
    glm::vec3 EndPos() const;
    glm::vec3 StabObjectPos() const;
    engine::Transform* Slicer() const { return m_slicer.Get(); }
    engine::SceneObject* Start() const { return m_start.Get(); }
    // The level's name for the player; empty until a level that has one has loaded.
    const std::string& LevelTitle() const { return m_title; }

    float GetLevelDistance() const { return EndPos().z - StartPos().z; }
    // Forgets the start marker and the title; the other markers are overwritten by the next level's
    // registrations.
    void ResetGame() {
        m_start.Reset();
        m_title.clear();
    }

protected:
    void Init() override;

private:
    engine::Ref<engine::SceneObject> m_start;
    engine::Ref<engine::SceneObject> m_end;
    engine::Ref<engine::SceneObject> m_stabObject;
    engine::Ref<engine::Transform> m_slicer;
    std::string m_title;
};

// At the root of every level scene: hands the level's markers and title to the game manager. A level
// built of several pieces has one in its first piece (start, title) and one in its last (end, stab
// target); each hands over what it has, and the later piece's markers win.
class GameRoot : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_start;
    engine::Ref<engine::SceneObject> m_end;
    engine::Ref<engine::SceneObject> m_stabObject;
    std::string m_title;

    void OnCreate() override;
};
