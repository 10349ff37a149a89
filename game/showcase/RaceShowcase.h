#pragma once
// Behaviours of the showcase's race panel: a player racer that laps an oval (faster while a finger
// is held), ghost opponents replaying recordings of that racer, a score per racer from the distance
// it covered, a flock that follows the player, and a caption typed again and again.
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/gameplay/ghosts/GhostPlayer.h"
#include "framework/gameplay/ranking/Ranking.h"
#include "framework/gameplay/utilities/TextWriter.h"

// An oval lap in the x/y plane, driven by the frame time.
class ShowcaseRacer : public engine::Component {
public:
    static constexpr int EVENT_LAP = 1;  // recorded when a lap starts

    glm::vec3 m_centre{0.f};
    float m_radiusX = 3.6f, m_radiusY = 5.f;
    float m_lane = 0.f;          // added to both radii
    float m_speed = 3.f;         // track units per second
    float m_boost = 1.7f;        // speed factor while a finger is held
    bool m_pointerBoost = true;  // false for a scripted run (recording)

    float Angle() const { return m_angle; }
    int Laps() const { return m_laps; }
    // Where the racer is at `angle` radians along the oval, and which way it faces.
    glm::vec3 PointAt(float angle) const;

    void OnStart() override;
    void OnUpdate() override;
    // The lap event for a recording in progress.
    bool LapStartedThisFrame() const { return m_lapStarted; }

private:
    void Place();
    float m_angle = 0.f;
    int m_laps = 0;
    bool m_lapStarted = false;
};

// Scores a racer by the distance it has covered.
class DistanceScore : public engine::Component {
public:
    engine::Ref<OVGameplay::RankedPlayer> m_player;
    float m_pointsPerUnit = 10.f;
    float m_maxStep = 1.f;  // a longer jump is a restart, not a distance

    void OnStart() override;
    void OnLateUpdate() override;

private:
    glm::vec3 m_last{0.f};
    float m_distance = 0.f;
};

// The opponent a GhostPlayer drives: it stands where the recording says, pops on lap events,
// rubber-bands towards the player and loops its recording.
class ShowcaseGhostRacer : public engine::Component, public OVGameplay::IGhostPlayerInterface {
public:
    engine::Ref<engine::SceneObject> m_playerObject;  // rubber banding compares with it
    std::string m_recording;                           // loaded from the ghost folder in the first frame

    void OnStart() override;
    void OnUpdate() override;

    void SetRecordData(const glm::vec3& position, const glm::quat& rotation) override;
    void TriggerEvent(int recordedEvent) override;
    void Finish() override;
    bool IsMoving() override { return true; }
    float RubberbandingValue() override;
    int Events() const { return m_events; }

private:
    std::optional<OVGameplay::GhostManager::GhostData> m_data;
    float m_pop = 0.f;
    int m_events = 0;
    glm::vec3 m_baseScale{1.f};
};

// Copies a ground-plane object's (x, z) to this object's (x, y), for a flock that lives on the
// ground while the showcase camera looks at the x/y plane.
class GroundToScreen : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_target;
    float m_depth = 0.f;
    void OnLateUpdate() override;
};

// Keeps a kinematic leader body on the ground under a screen object (x, y → x, z), with the velocity
// it moves at, for the flock to match.
class ScreenToGroundLeader : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_source;
    float m_groundY = -50.f;
    void OnUpdate() override;

private:
    bool m_placed = false;
};

// Types a message, waits, and types it again.
class CaptionLoop : public engine::Component {
public:
    engine::Ref<OVGameplay::TextWriter> m_writer;
    std::string m_message;
    float m_hold = 2.5f;
    void OnStart() override;

private:
    engine::Routine Loop();
};
