/*
 * Runs a timed three-state light, launches shots from a pool, and makes gates flash and leave
 * sparks when hit. A shot gets its pool pointer from the launcher at each firing and uses it to
 * hand itself back, which frees it for a later request. When the pool has nothing to give, the
 * launcher counts a refusal and glows red.
 */
#include "game/showcase/UtilitiesShowcase.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/gameplay/utilities/ExecuteOnTrigger.h"
#include "framework/gameplay/utilities/KillMePlease.h"

namespace {
constexpr glm::vec4 LAMP_OFF{0.18f, 0.18f, 0.22f, 1.f};
constexpr glm::vec4 LAMP_ON[3] = {{0.95f, 0.25f, 0.2f, 1.f}, {0.3f, 0.9f, 0.4f, 1.f}, {1.f, 0.7f, 0.15f, 1.f}};
const char* STATE_NAMES[3] = {"RED", "GREEN", "AMBER"};
}  // namespace

// ---------------------------------------------------------------- traffic light

void TrafficLight::OnCreate() {
    // Indexed by state number, as are the names, the lamp colours and m_lamps, so all of them must
    // keep the order of State.
    const float times[3] = {m_redTime, m_greenTime, m_amberTime};
    const TrafficLight::State next[3] = {State::GREEN, State::AMBER, State::RED};
    for (int s = 0; s < 3; ++s) {
        // The arrays are gone when the callbacks run, so each update callback copies its own
        // duration and successor.
        m_machine.RegisterState(
            s, [this, s] { Light(s); },
            [this, s, t = times[s], n = next[s]] {
                if (m_machine.GetStateTime() >= t) m_machine.SetState(n);
                // Tenths are cut off, not rounded: 1.27 seconds gives 12, shown as 1.2.
                if (auto* label = m_label.Get())
                    label->SetText(std::string(STATE_NAMES[s]) + "  " + std::to_string(static_cast<int>(m_machine.GetStateTime() * 10.f) / 10) +
                                   "." + std::to_string(static_cast<int>(m_machine.GetStateTime() * 10.f) % 10) + " s");
            },
            nullptr);
    }
    m_machine.SetState(State::RED);
}

void TrafficLight::OnUpdate() { m_machine.Update(); }

void TrafficLight::Light(int lamp) {
    for (size_t i = 0; i < m_lamps.size(); ++i)
        if (auto* sprite = m_lamps[i].Get()) sprite->m_color = static_cast<int>(i) == lamp ? LAMP_ON[i] : LAMP_OFF;
}

// ---------------------------------------------------------------- pooled shots

void PooledShot::OnUpdate() {
    GetTransform().Translate({m_speed * engine::Time::DeltaTime(), 0.f, 0.f});
    // OnEnable zeroes the age, so a reused shot gets a full flight when it is enabled again.
    m_age += engine::Time::DeltaTime();
    if (m_age >= m_flightTime && m_pool) m_pool->ReturnElement(this);
}

void ShotLauncher::OnStart() {
    engine::SceneObject* model = m_shotModel.Get();
    engine::SceneObject* idle = m_idle.Get();
    // Without both objects m_pool stays null, and Fire then does nothing and counts nothing.
    if (!model || !idle) return;
    m_pool = std::make_unique<OVGameplay::Pool>(false, model->GetComponent<PooledShot>(), m_poolSize, &idle->GetTransform());
}

void ShotLauncher::OnUpdate() {
    const float dt = engine::Time::DeltaTime();
    m_clock += dt;
    m_refusedGlow = std::max(0.f, m_refusedGlow - dt * 2.f);
    const bool tapped = GetRuntime().GetInput().GetPointerDown();
    if (m_clock >= m_interval || tapped) {
        // A tap restarts the interval too, so the next timed shot comes a full interval after it.
        m_clock = 0.f;
        Fire();
    }
    if (auto* body = m_body.Get()) body->m_color = glm::mix(glm::vec4(0.55f, 0.6f, 0.75f, 1.f), glm::vec4(1.f, 0.2f, 0.2f, 1.f), m_refusedGlow);
    if (auto* label = m_label.Get())
        label->SetText("pool of " + std::to_string(m_poolSize) + ": fired " + std::to_string(m_fired) + ", refused " +
                       std::to_string(m_refused));
}

void ShotLauncher::Fire() {
    if (!m_pool) return;
    // With three shots, a 0.5 second interval and 1.9 second flights, shots leave at 0.5, 1.0 and
    // 1.5. The request at 2.0 is refused, and the one at 2.5 succeeds because the first shot came
    // back at 2.4.
    PooledShot* shot = m_pool->GetElement<PooledShot>(&GetTransform(), false);
    if (!shot) {
        ++m_refused;
        m_refusedGlow = 1.f;
        return;
    }
    shot->m_pool = m_pool.get();
    // Set at each firing, so a reused shot does not start where its last flight ended.
    shot->GetTransform().SetLocalPosition({0.6f, 0.f, 0.f});
    ++m_fired;
}

// ---------------------------------------------------------------- gates

void GateFlash::OnCreate() {
    if (auto* trigger = GetComponent<OVGameplay::ExecuteOnTrigger2D>())
        trigger->m_events.Add(this, [this](engine::Collider2D&) { Hit(); });
}

void GateFlash::Hit() {
    ++m_hits;
    m_glow = 1.f;
    // The spark is a sibling of the gate, so the gate's own scale does not affect it.
    engine::SceneObject* spark = GetRuntime().CreateObject("Spark", GetTransform().Parent());
    spark->GetTransform().SetPosition(GetTransform().Position() + glm::vec3(0.f, 0.9f, -0.1f));
    spark->GetTransform().SetLocalScale(glm::vec3(0.25f));
    if (auto* sprite = m_sprite.Get()) {
        auto* s = spark->AddComponent<engine::SpriteRenderer>();
        s->m_sprite = sprite->m_sprite;
        s->m_color = m_hitColor;
        s->m_sortingOrder = 3;
    }
    auto* kill = spark->AddComponent<OVGameplay::KillMePlease>();
    kill->m_killTime = 0.4f;
}

void GateFlash::OnUpdate() {
    // A hit fades in a third of a second. Another hit meanwhile sets the glow back to 1 instead of
    // adding, which keeps the mix factor between 0 and 1.
    m_glow = std::max(0.f, m_glow - engine::Time::DeltaTime() * 3.f);
    if (auto* sprite = m_sprite.Get()) sprite->m_color = glm::mix(m_idleColor, m_hitColor, m_glow);
    if (auto* label = m_label.Get()) label->SetText(m_name + ": " + std::to_string(m_hits));
}
