/*
 * Works out how far back a camera must stand for a subject's width and height both to fit, then
 * moves the transform that far behind the subject.
 */
#include "engine/camera/Framing.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

float FitDistance(glm::vec2 size, float verticalFovDegrees, float aspect, float fill) {
    // Clamped so the tangent stays finite and above zero for the divisions below.
    const float tanV = std::tan(glm::radians(std::clamp(verticalFovDegrees, 1.f, 179.f)) * 0.5f);
    const float tanH = tanV * std::max(aspect, 1e-3f);
    fill = std::clamp(fill, 0.05f, 1.f);
    // The larger distance satisfies both directions: size 1 by 1, 90 degrees, aspect 0.5 and fill
    // 1 need 1 for the width but 0.5 for the height, giving 1.
    return std::max(size.x * 0.5f / (tanH * fill), size.y * 0.5f / (tanV * fill));
}

void FrameSubject::Apply() {
    const InputState& input = GetRuntime().GetInput();
    if (input.ScreenWidth() <= 0 || input.ScreenHeight() <= 0) return;
    const float aspect = static_cast<float>(input.ScreenWidth()) / static_cast<float>(input.ScreenHeight());
    const auto* camera = GetComponent<VirtualCamera>();
    const float fov = camera ? camera->m_fieldOfView : 60.f;
    const float distance = std::clamp(FitDistance(m_size, fov, aspect, m_fill), m_minDistance, m_maxDistance);
    Transform& t = GetTransform();
    t.SetPosition(m_subject - t.Forward() * distance);
}

}  // namespace engine
