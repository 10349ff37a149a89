#pragma once
// Pose blending shared by recording and playback.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace OVGameplay {

// Lerp along the shorter arc, then normalise; a degenerate result (both ends zero) is the identity.
inline glm::quat NormalisedLerp(const glm::quat& a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0.f) b = -b;
    glm::quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    const float len2 = glm::dot(q, q);
    if (!(len2 > 1e-12f)) return glm::quat(1.f, 0.f, 0.f, 0.f);
    return q * (1.f / std::sqrt(len2));
}

}  // namespace OVGameplay
