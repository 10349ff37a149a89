#pragma once
// Pattern movement: one property of a target animated over a fixed duration — local rotation,
// scale or position between two values, position along a spline, or nothing (a timed pause) —
// with repeats, ping-pong, a phase offset, a speed factor and the overshoot handed to a callback.
// Pattern chains every PatternMovement of its object into an endless sequence, carrying each
// one's overshoot into the next so the sequence keeps time; PatternDrawer draws the position moves.
//
// A SPLINE movement (and Stop(true) on one) places the target at the path's world point, and faces
// it along the world direction. Writing the spline's own GetPoint into the target's local position
// is right only when the target's parent space is the one GetPoint answers in (the target a child
// of the path's object, or an unparented target of a world-space path); anywhere else, such as a
// mover beside its path under a level root placed end to end, the target would run a copy of the
// path shifted away from the one drawn. Where that local form is right, the world form writes the
// same local position.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "framework/gameplay/motion/Spline.h"

namespace OVGameplay {

class PatternMovement : public engine::Component {
public:
    enum class TYPE : int32_t { DELAY = 0, ROTATION = 1, SCALE = 2, POSITION = 3, SPLINE = 4 };
    using DirectionVector = PathUp;
    using Callback = std::function<void(float overshootSeconds)>;

    TYPE m_type = TYPE::DELAY;
    glm::vec3 m_initial{0.f};  // Euler angles (degrees), scale or local position
    glm::vec3 m_end{1.f};
    bool m_pingpong = false;
    bool m_reversed = false;
    float m_duration = 1.f;
    int32_t m_loops = 0;              // repeats after the first cycle; negative: endless
    engine::AnimationCurve m_curve;   // time ratio → factor (spline parameter); no keys: linear
    float m_initialTime = 0.f;        // the timer a cycle starts from: a phase offset in seconds
    float m_timeOffset = 0.f;         // extra start time when playing at start
    bool m_playAtStart = false;
    engine::Ref<Spline> m_spline;
    DirectionVector m_rotationDirectionVector = DirectionVector::UP;
    bool m_orientateToSplineDirection = false;
    glm::vec4 m_directionColour{0.f, 1.f, 0.f, 1.f};
    engine::Ref<engine::Transform> m_MovementTransform;  // none: this object

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    void Play(Callback callback = nullptr, float timeOffset = 0.f, float speedMultiplier = 1.f);
    void PlayBackwards(Callback callback = nullptr, float timeOffset = 0.f, float speedMultiplier = 1.f);
    void Pause();  // a later Play starts over
    // Inactive with the timer, direction and repeats as at the start; `reset` puts the target back too.
    void Stop(bool reset);
    void SetLoops(int32_t loops) { m_loops = loops; }
    void SetMovementTarget(engine::Transform* target) { m_MovementTransform = engine::Ref<engine::Transform>(target); }

    bool IsActive() const { return m_active; }
    float Timer() const { return m_timer; }
    int32_t Loops() const { return m_loops; }
    TYPE PatternType() const { return m_type; }
    TYPE GetPatternType() const { return m_type; }
    bool PlayAtStart() const { return m_playAtStart; }
    float Duration() const { return m_duration; }
    glm::vec3 Initial() const { return m_initial; }
    glm::vec3 GetStart() const { return m_initial; }
    glm::vec3 End() const { return m_end; }
    glm::vec3 GetEnd() const { return m_end; }
    engine::Transform* MovementTransform() const;
    DirectionVector RotationDirectionVector() const { return m_rotationDirectionVector; }
    void SetRotationDirectionVector(DirectionVector v) { m_rotationDirectionVector = v; }
    bool Orientate() const { return m_orientateToSplineDirection; }
    void SetOrientate(bool orientate) { m_orientateToSplineDirection = orientate; }

    // Authoring helpers: take the target's current pose as a start or end value.
    void GrabRotationInitial();
    void GrabRotationEnd();
    void GrabScaleInitial();
    void GrabScaleEnd();
    void SetPositionInitial(glm::vec3 position) { m_initial = position; }
    void SetPositionEnd(glm::vec3 position) { m_end = position; }
    void ApplyOffset(glm::vec3 offset) {
        m_initial += offset;
        m_end += offset;
    }
    glm::vec3 GetSplinePoint(float t) const;
    glm::vec3 GetSplineDirection(float t) const;  // unit length, or zero where the path has no direction
    int GetSplineCount() const;
    glm::vec4 GetSplineDirectionColour() const { return m_directionColour; }
    void SetEditorValues(glm::vec4 direction) { m_directionColour = direction; }

    // Made sequence-driven by a Pattern: no play at start, no repeats, no offset, no ping-pong.
    void MakeSequenceDriven();

private:
    void Start(Callback callback, float timeOffset, float speedMultiplier, bool reversed);
    void Apply(float ratio);
    float CurveAt(float ratio) const;
    glm::vec3 GetValue(float ratio) const;

    float m_timer = 0.f;
    bool m_active = false;
    bool m_internalReversed = false;
    int32_t m_currentLoops = 0;
    Callback m_callback;
    float m_speedMultiplier = 1.f;
    int64_t m_handedOverInFrame = -1;  // started by a callback during a movement's step in this frame
};

class Pattern : public engine::Component {
public:
    std::vector<engine::Ref<PatternMovement>> m_movements;  // filled at creation, in component order
    int32_t m_current = -1;
    bool m_backWards = false;
    float m_speedMultiplier = 1.f;
    float m_timeOffset = 0.f;  // the overshoot carried into the next movement
    bool m_pingpong = false;
    bool m_playOnStart = true;

    void OnCreate() override;
    void OnStart() override;

    void PlayPattern() { PlayNext(); }
    void PlayNext();
    // Starts the current movement with the carried offset, first skipping whole movements the
    // offset covers. A sequence in which no movement takes time logs an error and stops.
    void Play();
    void StopPattern();  // the current movement stops where it is; no callback

private:
    void Advance();
};

class PatternDrawer : public engine::Component {
public:
    std::string m_lineTemplate;  // an object template holding a line renderer; empty: a plain line
    std::shared_ptr<engine::Material> m_lineMat;
    std::vector<engine::CurveKey> m_lineCurve{{0.f, 0.05f}, {1.f, 0.05f}};  // width in world units

    void OnStart() override;
};

}  // namespace OVGameplay
