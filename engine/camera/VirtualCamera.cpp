/*
 * Picks the leading virtual camera and moves the real one to its pose, blending when the leader
 * changes. Each virtual camera computes its pose on demand from its transform, targets and noise,
 * without writing the result back to its transform. CameraBrain asks LiveCamera for the leader
 * each late update and mixes that camera's fresh pose with the one saved when the blend began.
 * Activation stamps come from one shared counter and settle ties in priority.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
uint64_t s_nextStamp = 1;

// Smooth value noise in [-1, 1] from a few incommensurate sines: cheap and deterministic.
float Wave(double t, float seed) {
    // The sines have weights 1, 0.5 and 0.25, so dividing by their sum, 1.75, keeps the result
    // within [-1, 1].
    return static_cast<float>((std::sin(t * 1.0 + seed) + std::sin(t * 2.31 + seed * 1.7) * 0.5 +
                               std::sin(t * 4.73 + seed * 2.3) * 0.25) /
                              1.75);
}

float SmoothStep(float x) { return x * x * (3.f - 2.f * x); }
}  // namespace

void NoisePerlin::Sample(double t, glm::vec3& pos, glm::vec3& rot) const {
    // A zero frequency needs this exit too: the waves would freeze at their seed values and leave
    // a constant offset.
    if (m_amplitudeGain == 0.f || m_frequencyGain == 0.f) {
        pos = rot = glm::vec3(0.f);
        return;
    }
    double ft = t * m_baseFrequency * m_frequencyGain;
    pos = m_positionAmplitude * m_amplitudeGain * glm::vec3(Wave(ft, 0.1f), Wave(ft, 1.3f), Wave(ft, 2.9f));
    rot = m_rotationAmplitude * m_amplitudeGain * glm::vec3(Wave(ft, 4.1f), Wave(ft, 5.7f), Wave(ft, 7.3f));
}

void VirtualCamera::SetPriority(int priority) {
    // Only a raise counts as taking the lead. A camera raised from 5 to 10 beats one already at
    // 10; lowering or repeating a priority keeps the old stamp.
    if (priority > m_priority) m_stamp = s_nextStamp++;
    m_priority = priority;
}

void VirtualCamera::OnEnable() { m_stamp = s_nextStamp++; }

void VirtualCamera::ForceCameraPosition(const glm::vec3& position, const glm::quat& rotation) {
    GetTransform().SetPositionAndRotation(position, rotation);
}

void VirtualCamera::ComputeState(double time, glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = GetTransform();
    position = t.Position();
    rotation = t.Rotation();
    if (SceneObject* f = m_follow.Get()) position = f->GetTransform().Position() + m_followOffset;
    if (SceneObject* l = m_lookAt.Get()) {
        // Aims from the followed position, so the follow step has to come first. Noise comes last
        // and acts along the camera's own axes.
        glm::vec3 target = l->GetTransform().Position() + m_lookAtOffset;
        rotation = LookRotation(target - position);
    }
    if (NoisePerlin* n = Noise(); n && n->Enabled()) {
        glm::vec3 dp, dr;
        n->Sample(time, dp, dr);
        position += rotation * dp;
        rotation = rotation * EulerToQuat(dr);
    }
}

void VirtualCamera::ShownState(glm::vec3& position, glm::quat& rotation) const { ComputeState(Time::Now(), position, rotation); }

VirtualCamera* CameraBrain::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : GetRuntime().FindObjectsOfType<VirtualCamera>()) {
        if (!v->IsActiveAndEnabled()) continue;
        if (!best || v->Priority() > best->Priority() ||
            (v->Priority() == best->Priority() && v->ActivationStamp() > best->ActivationStamp()))
            best = v;
    }
    return best;
}

void CameraBrain::Cut() {
    m_blendLeft = 0.f;
    // Recording the leader here keeps the next OnLateUpdate from taking it for a change and
    // starting a blend.
    m_live = Ref<VirtualCamera>(LiveCamera());
    if (VirtualCamera* v = m_live.Get()) {
        glm::vec3 p;
        glm::quat r;
        v->ComputeState(Time::Now(), p, r);
        GetTransform().SetPositionAndRotation(p, r);
        if (auto* cam = GetComponent<Camera>()) cam->m_fieldOfView = v->m_fieldOfView;
    }
}

void CameraBrain::OnLateUpdate() {
    VirtualCamera* live = LiveCamera();
    if (!live) return;
    Transform& t = GetTransform();
    if (!m_live.Is(live) || !m_live) {
        if (m_hasPose && m_blendTime > 0.f) {
            // Starts from the pose on show, so a change in the middle of a blend carries on from
            // there without a jump. The first pose has nothing to blend from and cuts.
            m_fromPos = t.Position();
            m_fromRot = t.Rotation();
            m_blendLeft = m_blendTime;
        }
        m_live = Ref<VirtualCamera>(live);
    }
    glm::vec3 p;
    glm::quat r;
    live->ComputeState(Time::Now(), p, r);
    if (m_blendLeft > 0.f) {
        m_blendLeft -= Time::DeltaTime();
        // With a blend time of 0.8 s and 0.6 s left, the progress is 0.25 and SmoothStep gives a
        // weight of about 0.16.
        float k = m_blendLeft <= 0.f ? 1.f : SmoothStep(1.f - m_blendLeft / m_blendTime);
        p = glm::mix(m_fromPos, p, k);
        r = glm::slerp(m_fromRot, r, k);
        if (m_blendLeft < 0.f) m_blendLeft = 0.f;
    }
    t.SetPositionAndRotation(p, r);
    if (auto* cam = GetComponent<Camera>()) cam->m_fieldOfView = live->m_fieldOfView;
    m_hasPose = true;
}

}  // namespace engine
