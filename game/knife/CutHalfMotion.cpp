/*
 * Sends a cut half off once its body stops being kinematic: one push in the frame update, a
 * delayed spin, then a sway in the fixed step that waits for the spin. A second component answers
 * cut events with a camera shake and a brief slowdown of game time, but only while the knife is
 * travelling. Leaving SUNSET or the knife stopping ends that window and cancels a running
 * slowdown.
 */
#include "game/knife/CutHalfMotion.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Time.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/KnifeFeel.h"

float CutHalfMotion::Side() const {
    const SlicedTag* tag = m_slicedTag.Get();
    if (!tag) return 0.f;
    return tag->SideTag == SlicedTag::Side::POS ? 1.f : tag->SideTag == SlicedTag::Side::NEG ? -1.f : 0.f;
}

void CutHalfMotion::OnCreate() {
    if (Side() == 0.f) SetEnabled(false);
}

void CutHalfMotion::OnUpdate() {
    engine::Rigidbody* body = m_rigid.Get();
    if (!body || body->IsKinematic()) return;
    if (m_launched) {
        m_time += engine::Time::DeltaTime();
        if (!m_spun && m_time >= m_spinDelay) {
            m_spun = true;
            // Only z is mirrored: with the default axis the positive half turns about (0, 0.3, -1)
            // and the negative one about (0, 0.3, 1), so they roll apart.
            const glm::vec3 axis(m_spinAxis.x, m_spinAxis.y, m_spinAxis.z * Side());
            body->SetAngularVelocity(body->AngularVelocity() + glm::radians(m_spin) * axis);
        }
        return;
    }
    const float side = Side();
    if (side == 0.f) return;
    m_launched = true;
    const glm::vec3 away = glm::normalize(m_cutNormal) * side;
    // Added to the present velocity, so motion the body already has is kept.
    body->SetVelocity(body->Velocity() + away * m_push + glm::vec3(0.f, m_lift, 0.f));
    if (m_drag > 0.f) body->SetDrag(m_drag);
}

void CutHalfMotion::OnFixedUpdate() {
    engine::Rigidbody* body = m_rigid.Get();
    if (!m_spun || m_flutter <= 0.f || !body || body->IsKinematic()) return;
    // The factor 6.28 turns cycles into radians: at 2.5 Hz one full sway takes 0.4 s.
    const float sway = std::sin(m_time * m_flutterHz * 6.2831853f);
    body->AddForce(glm::normalize(m_cutNormal) * (sway * m_flutter), engine::ForceMode::Acceleration);
    body->SetAngularVelocity(body->AngularVelocity() + glm::vec3(0.f, sway * 0.08f, 0.f));
}

void CutImpact::OnCreate() {
    KnifeFeelEvents::ObjectCutEvent.Add(this, &CutImpact::Feel_ObjectCut);
    GameplayEvents::GameStateChangedEvent.Add(this, &CutImpact::Gameplay_State);
    GameplayEvents::KnifeStoppedEvent.Add(this, &CutImpact::Gameplay_KnifeStopped);
}

void CutImpact::OnDestroy() {
    KnifeFeelEvents::ObjectCutEvent.Remove(this, &CutImpact::Feel_ObjectCut);
    GameplayEvents::GameStateChangedEvent.Remove(this, &CutImpact::Gameplay_State);
    GameplayEvents::KnifeStoppedEvent.Remove(this, &CutImpact::Gameplay_KnifeStopped);
    EndPause();
}

void CutImpact::Gameplay_State(GameStates state) {
    m_travelling = state == GameStates::SUNSET;
    if (!m_travelling) EndPause();
}

void CutImpact::Gameplay_KnifeStopped() {
    m_travelling = false;
    EndPause();
}

void CutImpact::EndPause() {
    if (!m_pausing) return;
    // A stopped HitPause never reaches its own restore, so the time scale and the flag are reset
    // here.
    StopRoutine(m_pause);
    if (engine::Time::TimeScale() == m_pauseScale) engine::Time::SetTimeScale(1.f);
    m_pausing = false;
}

void CutImpact::Feel_ObjectCut(const ObjectCut&) {
    if (!m_travelling) return;
    if (CameraManager* cameras = CameraManager::Instance()) cameras->ShakeSunsetCamera();
    if (!m_pausing && engine::Time::TimeScale() == 1.f && m_pauseSeconds > 0.f) m_pause = StartRoutine(HitPause());
}

engine::Routine CutImpact::HitPause() {
    m_pausing = true;
    engine::Time::SetTimeScale(m_pauseScale);
    // Waits in real time; 0.09 s of game time at a scale of 0.2 would last 0.45 s.
    co_await engine::RealSeconds{m_pauseSeconds};
    if (engine::Time::TimeScale() == m_pauseScale) engine::Time::SetTimeScale(1.f);
    m_pausing = false;
}
