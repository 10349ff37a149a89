#pragma once
// Behaviours of the showcase's utilities panel: a traffic light run by a state machine, a launcher
// firing pooled shots (a fixed pool of three, so some requests are refused), shots that fly through
// 2D trigger gates, and sparks that remove themselves.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/gameplay/utilities/Pool.h"
#include "framework/gameplay/utilities/StateMachine.h"

class TrafficLight : public engine::Component {
public:
    enum class State { RED, GREEN, AMBER, COUNT };
    std::vector<engine::Ref<engine::SpriteRenderer>> m_lamps;  // red, green, amber
    engine::Ref<engine::ui::Text> m_label;
    float m_redTime = 2.f, m_greenTime = 2.f, m_amberTime = 1.f;

    void OnCreate() override;
    void OnUpdate() override;
    int CurrentState() const { return m_machine.GetState(); }

private:
    void Light(int lamp);
    OVGameplay::StateMachine m_machine{State::COUNT};
};

// Moves right at a fixed speed and goes back to its pool after its flight time.
class PooledShot : public engine::Component {
public:
    float m_speed = 4.f;
    float m_flightTime = 1.9f;
    OVGameplay::Pool* m_pool = nullptr;  // set by the launcher, which owns the pool and outlives its shots

    void OnEnable() override { m_age = 0.f; }
    void OnUpdate() override;

private:
    float m_age = 0.f;
};

class ShotLauncher : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_shotModel;  // carries a PooledShot
    engine::Ref<engine::SceneObject> m_idle;       // idle shots wait here
    engine::Ref<engine::SpriteRenderer> m_body;
    engine::Ref<engine::ui::Text> m_label;
    float m_interval = 0.5f;
    int m_poolSize = 3;

    void OnStart() override;
    void OnUpdate() override;
    int Fired() const { return m_fired; }
    int Refused() const { return m_refused; }

private:
    void Fire();
    std::unique_ptr<OVGameplay::Pool> m_pool;
    float m_clock = 0.f, m_refusedGlow = 0.f;
    int m_fired = 0, m_refused = 0;
};

// A trigger gate's visible side: flashes and counts when its ExecuteOnTrigger2D fires, and leaves a
// spark that destroys itself.
class GateFlash : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> m_sprite;
    engine::Ref<engine::ui::Text> m_label;
    std::string m_name;
    glm::vec4 m_idleColor{0.3f, 0.3f, 0.4f, 1.f}, m_hitColor{1.f, 0.8f, 0.3f, 1.f};

    void OnCreate() override;
    void OnUpdate() override;
    void Hit();
    int Hits() const { return m_hits; }

private:
    float m_glow = 0.f;
    int m_hits = 0;
};
