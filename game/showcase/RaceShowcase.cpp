/*
 * Drives racers around an oval, scores them by distance moved, replays ghost recordings, maps
 * positions between the screen plane and the ground, and retypes a caption. For a ghost, the
 * GhostPlayer calls back with poses, events and the finish, and the finish starts the same loaded
 * data again. The score and the ground copy read positions in the late update, while racers and
 * the flock's leader move in the normal one.
 */
#include "game/showcase/RaceShowcase.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace {
constexpr float TWO_PI = 6.2831853f;
}

// ---------------------------------------------------------------- racer

glm::vec3 ShowcaseRacer::PointAt(float angle) const {
    // Angle 0 is the bottom and growing angles run counter-clockwise. With radii 3.6 and 5 and no
    // lane, 0 gives (0, -5) from the centre and a quarter turn gives (3.6, 0).
    return m_centre + glm::vec3((m_radiusX + m_lane) * std::sin(angle), -(m_radiusY + m_lane) * std::cos(angle), 0.f);
}

void ShowcaseRacer::Place() {
    const glm::vec3 p = PointAt(m_angle);
    // The heading is the direction of a small step to a point 0.01 radians further on.
    const glm::vec3 ahead = PointAt(m_angle + 0.01f) - p;
    GetTransform().SetPosition(p);
    GetTransform().SetRotation(glm::angleAxis(std::atan2(ahead.y, ahead.x), glm::vec3(0.f, 0.f, 1.f)));
}

void ShowcaseRacer::OnStart() { Place(); }

void ShowcaseRacer::OnUpdate() {
    float speed = m_speed;
    if (m_pointerBoost && GetRuntime().GetInput().GetPointerHeld()) speed *= m_boost;
    // Angle steps follow the arc length, so the speed holds on the flat and the round parts alike.
    const float rx = m_radiusX + m_lane, ry = m_radiusY + m_lane;
    // This is the length of PointAt's derivative, in units per radian. With radii 3.6 and 5 it is
    // 3.6 at angle 0, so a speed of 3 turns 0.83 radians per second; at a quarter turn it is 5,
    // which gives 0.6.
    const float arc = std::sqrt(std::pow(rx * std::cos(m_angle), 2.f) + std::pow(ry * std::sin(m_angle), 2.f));
    m_angle += speed * engine::Time::DeltaTime() / std::max(arc, 0.01f);
    // Cleared on each update, so a finished lap is reported for one frame only.
    m_lapStarted = false;
    if (m_angle >= TWO_PI) {
        // Subtracting keeps the overshoot: 6.30 becomes about 0.017, where a reset to zero would
        // lose that distance.
        m_angle -= TWO_PI;
        ++m_laps;
        m_lapStarted = true;
    }
    Place();
}

// ---------------------------------------------------------------- score

void DistanceScore::OnStart() { m_last = GetTransform().Position(); }

void DistanceScore::OnLateUpdate() {
    const glm::vec3 p = GetTransform().Position();
    const float step = glm::length(p - m_last);
    m_last = p;
    // Written as a negation so that a NaN step is refused too. m_last has already moved on, so
    // after a jump the next step is measured from the new place.
    if (!(step < m_maxStep)) return;
    m_distance += step;
    if (OVGameplay::RankedPlayer* player = m_player.Get()) {
        // Converting the total keeps fractions: at 10 points per unit, three steps of 0.04 give 0,
        // 0 and then 1 point.
        const int points = static_cast<int>(m_distance * m_pointsPerUnit);
        if (points != player->Points()) player->SetPoints(points);
    }
}

// ---------------------------------------------------------------- ghost opponent

void ShowcaseGhostRacer::OnStart() {
    // Taken before the first pop, because OnUpdate overwrites the local scale with a multiple of
    // it.
    m_baseScale = GetTransform().LocalScale();
    auto* player = GetComponent<OVGameplay::GhostPlayer>();
    if (!player) return;
    player->RegisterAiController(this);
    m_data = OVGameplay::GhostManager::Instance()->LoadGhostData(m_recording);
    if (m_data) player->StartPlayback(*m_data);
}

void ShowcaseGhostRacer::OnUpdate() {
    m_pop = std::max(0.f, m_pop - engine::Time::DeltaTime() * 3.f);
    GetTransform().SetLocalScale(m_baseScale * (1.f + 0.6f * m_pop));
}

void ShowcaseGhostRacer::SetRecordData(const glm::vec3& position, const glm::quat& rotation) {
    GetTransform().SetPosition(position);
    GetTransform().SetRotation(rotation);
}

void ShowcaseGhostRacer::TriggerEvent(int recordedEvent) {
    if (recordedEvent != ShowcaseRacer::EVENT_LAP) return;
    m_pop = 1.f;
    ++m_events;
}

// The recording loops: a finished lap starts again from where the opponent stands.
void ShowcaseGhostRacer::Finish() {
    if (auto* player = GetComponent<OVGameplay::GhostPlayer>(); player && m_data) player->StartPlayback(*m_data);
}

// Behind the player (by distance on screen, as a stand-in for the track) it runs up to 20 % faster.
float ShowcaseGhostRacer::RubberbandingValue() {
    engine::SceneObject* player = m_playerObject.Get();
    if (!player) return 1.f;
    const float gap = glm::length(player->GetTransform().Position() - GetTransform().Position());
    // A gap of 1 gives 1.1, and the cap of 1.2 is reached from a gap of 2.
    return 1.f + std::min(gap / 10.f, 0.2f);
}

// ---------------------------------------------------------------- flock views

void GroundToScreen::OnLateUpdate() {
    if (engine::SceneObject* target = m_target.Get()) {
        const glm::vec3 p = target->GetTransform().Position();
        GetTransform().SetPosition({p.x, p.z, m_depth});
    }
}

void ScreenToGroundLeader::OnUpdate() {
    engine::SceneObject* source = m_source.Get();
    auto* body = GetComponent<engine::Rigidbody>();
    if (!source || !body) return;
    const glm::vec3 s = source->GetTransform().Position();
    const glm::vec3 ground(s.x, m_groundY, s.y);
    const float dt = engine::Time::DeltaTime();
    // The velocity must be worked out before SetPosition replaces the old place. The first
    // placement reports zero, since the way from the initial position is not real movement.
    body->SetVelocity(m_placed && dt > 0.f ? (ground - GetTransform().Position()) / dt : glm::vec3(0.f));
    GetTransform().SetPosition(ground);
    m_placed = true;
}

// ---------------------------------------------------------------- caption

void CaptionLoop::OnStart() { StartRoutine(Loop()); }

engine::Routine CaptionLoop::Loop() {
    for (;;) {
        // Looked up again each round, so a writer that goes away during the hold ends the routine.
        OVGameplay::TextWriter* writer = m_writer.Get();
        if (!writer) co_return;
        // Shared: the writer may outlive this routine and still call back.
        auto done = std::make_shared<bool>(false);
        writer->SetText(m_message, [done] { *done = true; });
        while (!*done) co_await engine::NextFrame{};
        co_await engine::Seconds{m_hold};
    }
}
