#pragma once
// Prioritised virtual cameras. The CameraBrain on the real camera follows the live virtual camera
// (highest priority among the enabled ones; on a tie the one that most recently took the lead) and
// blends to a new one over its blend time.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// Multi-channel noise: shakes position and rotation. Gains take effect in the same frame.
class NoisePerlin : public Component {
public:
    float m_amplitudeGain = 1.f;
    float m_frequencyGain = 1.f;
    glm::vec3 m_positionAmplitude{0.05f, 0.05f, 0.f};
    glm::vec3 m_rotationAmplitude{1.f, 1.f, 0.5f};  // degrees
    float m_baseFrequency = 8.f;

    // Offset for time t (seconds); zero when either gain is zero.
    void Sample(double t, glm::vec3& positionOffset, glm::vec3& rotationOffsetDegrees) const;
};

class VirtualCamera : public Component {
public:
    int Priority() const { return m_priority; }
    void SetPriority(int priority);

    Ref<SceneObject> m_follow;
    glm::vec3 m_followOffset{0.f};
    Ref<SceneObject> m_lookAt;
    glm::vec3 m_lookAtOffset{0.f};
    float m_fieldOfView = 60.f;

    // Places the camera at once; the next computed state starts there.
    void ForceCameraPosition(const glm::vec3& position, const glm::quat& rotation);
    NoisePerlin* Noise() const { return GetComponent<NoisePerlin>(); }

    // The pose this camera wants this frame (follow, look-at, noise applied).
    void ComputeState(double time, glm::vec3& position, glm::quat& rotation) const;
    // The pose its shot shows now; for a following camera not its transform's pose.
    void ShownState(glm::vec3& position, glm::quat& rotation) const;
    uint64_t ActivationStamp() const { return m_stamp; }

    void OnEnable() override;

private:
    int m_priority = 0;
    uint64_t m_stamp = 0;
};

class CameraBrain : public Component {
public:
    float m_blendTime = 0.8f;  // seconds; 0 cuts

    VirtualCamera* LiveCamera() const;
    bool IsBlending() const { return m_blendLeft > 0.f; }

    void OnLateUpdate() override;
    // Snaps to the live camera without blending (after a scene load, for example).
    void Cut();

private:
    Ref<VirtualCamera> m_live;
    glm::vec3 m_fromPos{0.f};
    glm::quat m_fromRot{1, 0, 0, 0};
    float m_blendLeft = 0.f;
    bool m_hasPose = false;
};

}  // namespace engine
