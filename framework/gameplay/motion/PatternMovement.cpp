/*
 * Animates one property of a target over time and chains such movements into a sequence. Play and
 * PlayBackwards only set up the state; OnUpdate then advances the timer, writes the value through
 * Apply and, once the repeats are used up, calls the callback with the time left over. Pattern has
 * no per-frame step of its own: the callback it gives to a movement stores that overshoot and
 * starts the next one. The file-wide s_stepping lets a movement see that it is being started from
 * such a callback, so that it waits for the next frame. PatternDrawer works apart from this and
 * builds its lines once at start.
 */
#include "framework/gameplay/motion/PatternMovement.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace OVGameplay {
namespace {
// Movements whose step is running now: a Play from inside their callbacks is a hand-over.
int s_stepping = 0;
}  // namespace

// --- PatternMovement

void PatternMovement::OnCreate() {
    // Pattern::OnCreate makes the same call on its movements. It only sets fixed values, so
    // neither the order nor the repetition matters.
    if (Owner().GetComponent<Pattern>()) MakeSequenceDriven();
}

void PatternMovement::MakeSequenceDriven() {
    m_playAtStart = false;
    // A negative repeat count would never let the movement reach its callback, and the sequence
    // would stay on it.
    m_loops = 0;
    m_timeOffset = 0.f;
    m_pingpong = false;
}

void PatternMovement::OnStart() {
    if (m_playAtStart) Play(nullptr, m_timeOffset, 1.f);
}

engine::Transform* PatternMovement::MovementTransform() const {
    if (engine::Transform* t = m_MovementTransform.Get()) return t;
    return &GetTransform();
}

void PatternMovement::Play(Callback callback, float timeOffset, float speedMultiplier) {
    Start(std::move(callback), timeOffset, speedMultiplier, m_reversed);
}

void PatternMovement::PlayBackwards(Callback callback, float timeOffset, float speedMultiplier) {
    // Backwards is relative to m_reversed: on a movement already reversed this runs from m_initial
    // to m_end.
    Start(std::move(callback), timeOffset, speedMultiplier, !m_reversed);
}

void PatternMovement::Start(Callback callback, float timeOffset, float speedMultiplier, bool reversed) {
    // Starting while active replaces the running cycle, and the earlier callback is dropped
    // without being called. The target is not touched until the next step.
    m_callback = std::move(callback);
    m_speedMultiplier = speedMultiplier;
    m_active = true;
    m_internalReversed = reversed;
    m_currentLoops = m_loops;
    m_timer = m_initialTime + timeOffset;
    // Handed over by the movement before it, whose step already spent this frame's time on the
    // overshoot it passed on: stepping again in this frame would run the sequence early.
    m_handedOverInFrame = s_stepping > 0 ? engine::Time::FrameCount() : -1;
}

void PatternMovement::Pause() { m_active = false; }

void PatternMovement::Stop(bool reset) {
    m_active = false;
    // The stored callback is not called, so stopping a movement inside a sequence also halts the
    // sequence.
    m_timer = m_initialTime;
    m_internalReversed = m_reversed;
    m_currentLoops = m_loops;
    if (!reset) return;
    engine::Transform* target = MovementTransform();
    switch (m_type) {
        case TYPE::ROTATION: target->SetLocalEulerAngles(m_initial); break;
        case TYPE::SCALE: target->SetLocalScale(m_initial); break;
        case TYPE::POSITION: target->SetLocalPosition(m_initial); break;
        case TYPE::SPLINE:
            if (Spline* spline = m_spline.Get()) target->SetPosition(spline->GetWorldPoint(0.f));
            // glm::quat takes w first, so this is the identity rotation.
            target->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
            break;
        case TYPE::DELAY: break;
    }
}

float PatternMovement::CurveAt(float ratio) const { return m_curve.keys.empty() ? ratio : m_curve.Evaluate(ratio); }

glm::vec3 PatternMovement::GetValue(float ratio) const {
    const float f = CurveAt(ratio);
    // glm::mix does not clamp, so a curve that leaves 0..1 carries the value past its ends.
    // Reversing swaps the ends after the curve is applied, so the easing keeps its shape in both
    // directions.
    return m_internalReversed ? glm::mix(m_end, m_initial, f) : glm::mix(m_initial, m_end, f);
}

void PatternMovement::Apply(float ratio) {
    engine::Transform* target = MovementTransform();
    switch (m_type) {
        case TYPE::ROTATION: target->SetLocalEulerAngles(GetValue(ratio)); break;
        case TYPE::SCALE: target->SetLocalScale(GetValue(ratio)); break;
        case TYPE::POSITION: target->SetLocalPosition(GetValue(ratio)); break;
        case TYPE::SPLINE: {
            Spline* spline = m_spline.Get();
            if (!spline) break;
            // Here reversing mirrors the time before the curve is applied, unlike GetValue: a
            // quarter of the way through, the curve is read at 0.75.
            const float d = CurveAt(m_internalReversed ? 1.f - ratio : ratio);
            // The spline answers in its own space: placed in the world, so a parented target lands on it.
            const glm::vec3 p = spline->GetWorldPoint(d);
            target->SetPosition(p);
            if (m_orientateToSplineDirection) {
                const glm::vec3 direction = GetSplineDirection(d);
                // The point looked at lies one unit ahead of p, so the position has to be set
                // first. Where the path has no direction the rotation stays as it was.
                if (glm::dot(direction, direction) > 0.f) target->LookAt(p + direction, PathUpAxis(*target, m_rotationDirectionVector));
            }
            break;
        }
        case TYPE::DELAY: break;
    }
}

void PatternMovement::OnUpdate() {
    if (!m_active || m_handedOverInFrame == engine::Time::FrameCount()) return;
    // A cycle runs from m_initialTime to this end, so it lasts m_duration whatever the phase
    // offset.
    const float end = m_duration + m_initialTime;
    if (m_timer < end) {
        m_timer += engine::Time::DeltaTime() * m_speedMultiplier;
        float local = m_timer;
        // Past the duration the phase wraps round. With duration 2 and initial time 0.5 the timer
        // goes from 0.5 to 2.5, and the ratio from 0.25 up to 1, then from 0 back to 0.25.
        if (local > m_duration && m_initialTime > 0.f) local -= m_duration;
        // The last step usually runs past the end, hence the cap at 1. A zero duration goes
        // straight to the end value and avoids the division.
        if (m_type != TYPE::DELAY) Apply(m_duration > 0.f ? std::min(local / m_duration, 1.f) : 1.f);
    }
    if (m_timer < end) return;
    if (m_currentLoops != 0) {
        // Only positive counts go down, so a negative one repeats for ever; m_loops = 2 plays
        // three cycles.
        if (m_currentLoops > 0) --m_currentLoops;
        // The excess is kept, so repeats do not drift: with end 2.5 and initial time 0.5, a timer
        // of 2.6 becomes 0.6.
        m_timer = m_timer - end + m_initialTime;
        if (m_pingpong) m_internalReversed = !m_internalReversed;
        return;
    }
    // Cleared before the callback, since a Play from inside it sets the flag again and must not be
    // undone.
    m_active = false;
    if (m_callback) {
        Callback callback = m_callback;  // the callback may start this movement again
        ++s_stepping;
        // The overshoot is in timer seconds, already scaled by the speed multiplier. Pattern hands
        // its own multiplier to each movement it starts, so the carried time keeps its unit while
        // that value is unchanged.
        callback(m_timer - end);
        --s_stepping;
    }
}

void PatternMovement::GrabRotationInitial() { m_initial = MovementTransform()->LocalEulerAngles(); }
void PatternMovement::GrabRotationEnd() { m_end = MovementTransform()->LocalEulerAngles(); }
void PatternMovement::GrabScaleInitial() { m_initial = MovementTransform()->LocalScale(); }
void PatternMovement::GrabScaleEnd() { m_end = MovementTransform()->LocalScale(); }

glm::vec3 PatternMovement::GetSplinePoint(float t) const {
    Spline* spline = m_spline.Get();
    // This point is in whichever space the spline's own flag selects, while GetSplineDirection
    // works in world space.
    return spline ? spline->GetPoint(t) : glm::vec3(0.f);
}

glm::vec3 PatternMovement::GetSplineDirection(float t) const {
    Spline* spline = m_spline.Get();
    if (!spline) return glm::vec3(0.f);
    const glm::vec3 v = spline->GetWorldVelocity(t);
    const float length = glm::length(v);
    return length > 0.f ? v / length : glm::vec3(0.f);
}

int PatternMovement::GetSplineCount() const {
    Spline* spline = m_spline.Get();
    return spline ? spline->CurveCount() : 0;
}

// --- Pattern

void Pattern::OnCreate() {
    m_movements.clear();
    for (PatternMovement* m : Owner().GetComponents<PatternMovement>()) {
        m->MakeSequenceDriven();
        m_movements.emplace_back(m);
    }
}

void Pattern::OnStart() {
    // m_current starts at -1, so the first Advance lands on movement 0.
    if (m_playOnStart) PlayNext();
}

// In ping-pong each end plays twice, once in each direction: three movements run 0, 1, 2, 2, 1, 0,
// 0, 1.
void Pattern::Advance() {
    const int32_t n = static_cast<int32_t>(m_movements.size());
    if (m_backWards) {
        if (--m_current < 0) {
            m_current = 0;
            m_backWards = false;
        }
    } else if (++m_current >= n) {
        if (m_pingpong) {
            m_backWards = true;
            m_current = n - 1;
        } else {
            m_current = 0;
        }
    }
}

void Pattern::PlayNext() {
    if (m_movements.empty()) {
        engine::Log::Error("Pattern has no movements to play", &Owner());
        return;
    }
    Advance();
    Play();
}

void Pattern::Play() {
    const size_t n = m_movements.size();
    if (n == 0) {
        engine::Log::Error("Pattern has no movements to play", &Owner());
        return;
    }
    // Skipping goes round until one movement starts; a whole round that uses up no time never will.
    size_t skipped = 0;
    float offsetAtRoundStart = m_timeOffset;
    for (;;) {
        // Play can be called before any Advance, with m_current still -1, and the backward step
        // below can also leave it negative.
        m_current = std::clamp<int32_t>(m_current, 0, static_cast<int32_t>(n) - 1);
        PatternMovement* movement = m_movements[static_cast<size_t>(m_current)].Get();
        const float duration = movement ? movement->Duration() : 0.f;
        // A movement that is gone counts as zero seconds long and so never fits. With movements of
        // 1 second, an offset of 1.2 skips one and starts the next at 0.2.
        if (movement && m_timeOffset >= 0.f && m_timeOffset < duration) {
            // Held as a Ref and not as a bare pointer, because the movement may outlive this
            // pattern and still call back.
            engine::Ref<Pattern> self(this);
            auto next = [self](float overshoot) {
                if (Pattern* p = self.Get()) {
                    p->m_timeOffset = overshoot;
                    p->PlayNext();
                }
            };
            if (m_backWards) movement->PlayBackwards(next, m_timeOffset, m_speedMultiplier);
            else movement->Play(next, m_timeOffset, m_speedMultiplier);
            return;
        }
        if (m_timeOffset < 0.f) {
            m_timeOffset += duration;
            // Going forward, this step back cancels the Advance below, so the same movement is
            // tried again: an offset of -0.3 on a 1 second movement starts it at 0.7.
            --m_current;
        } else {
            m_timeOffset -= duration;
        }
        Advance();
        // A ping-pong round passes each movement twice, so it takes 2n skips to cover them all in
        // either mode.
        if (++skipped >= 2 * n) {
            // An unchanged offset after a full round means that another round would end the same
            // way, so the loop has to stop here.
            if (m_timeOffset == offsetAtRoundStart) {
                engine::Log::Error("Pattern: no movement takes any time, so none can play", &Owner());
                return;
            }
            skipped = 0;
            offsetAtRoundStart = m_timeOffset;
        }
    }
}

void Pattern::StopPattern() {
    // m_current is -1 until something has played. It is left alone by the stop, so a later
    // PlayNext goes on from the movement after this one.
    if (m_current < 0 || m_current >= static_cast<int32_t>(m_movements.size())) return;
    if (PatternMovement* movement = m_movements[static_cast<size_t>(m_current)].Get()) movement->Stop(false);
}

// --- PatternDrawer

void PatternDrawer::OnStart() {
    for (PatternMovement* m : Owner().GetComponents<PatternMovement>()) {
        if (m->PatternType() != PatternMovement::TYPE::POSITION) continue;
        // The values are local positions of the target: drawn where they are in the world.
        const engine::Transform* parent = m->MovementTransform()->Parent();
        const glm::vec3 a = parent ? parent->TransformPoint(m->Initial()) : m->Initial();
        const glm::vec3 b = parent ? parent->TransformPoint(m->End()) : m->End();
        engine::LineRenderer* line = nullptr;
        if (!m_lineTemplate.empty()) {
            if (engine::SceneObject* copy = GetRuntime().Instantiate(m_lineTemplate, &GetTransform()))
                line = copy->GetComponent<engine::LineRenderer>();
            // A template that gives no object or no line renderer only costs this movement its
            // line; the others are still drawn.
            if (!line) continue;
        } else {
            line = GetRuntime().CreateObject("LineRender", &GetTransform())->AddComponent<engine::LineRenderer>();
            if (m_lineMat) line->m_material = m_lineMat;
            line->m_widthMultiplier = 1.f;
            line->m_widthCurve = m_lineCurve;
        }
        // Both ends are world positions while the line object is a child of this one, so local
        // coordinates would shift them. They are taken once and do not follow later moves of the
        // parent.
        line->m_useWorldSpace = true;
        line->m_positions = {a, b};
    }
}

}  // namespace OVGameplay
