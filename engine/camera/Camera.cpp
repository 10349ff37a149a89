/*
 * Turns the owner's pose and the projection settings into matrices, and converts points between
 * world, viewport and screen. The screen methods scale by the pixel size and hand over to the
 * viewport methods; ScreenPointToRay builds on them in turn. The z of a converted point is its
 * distance along the view, not a depth-buffer value, so the point can be converted back.
 */
#include "engine/camera/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"

namespace engine {

Camera* Camera::Main() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : rt->FindObjectsOfType<Camera>()) {
        if (!c->Enabled()) continue;
        if (c->Owner().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

glm::mat4 Camera::ViewMatrix() const {
    // Our camera looks along +z; OpenGL's along -z. Flip z here, once.
    // Scale is not part of a view.
    const Transform& t = GetTransform();
    // The inverse of the camera's pose: move the camera to the origin first, then undo its
    // rotation.
    glm::mat4 worldToCam = glm::mat4_cast(glm::inverse(t.Rotation())) * glm::translate(glm::mat4(1.f), -t.Position());
    glm::mat4 flip(1.f);
    flip[2][2] = -1.f;
    return flip * worldToCam;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    if (m_orthographic) {
        // The size is half the visible height: 5 at aspect 2 shows 20 units across and 10 high.
        float h = m_orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, m_nearClip, m_farClip);
    }
    return glm::perspective(glm::radians(m_fieldOfView), aspect, m_nearClip, m_farClip);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world, float aspect) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.f);
    glm::vec4 clip = ProjectionMatrix(aspect) * view;
    // In perspective, w is zero for a point in the camera's own plane, and the tiny value avoids
    // dividing by it. Behind the camera w is negative and mirrors x and y, so check z > 0 before
    // using them.
    float w = clip.w != 0.f ? clip.w : 1e-6f;
    glm::vec3 ndc = glm::vec3(clip) / w;
    float vx = ndc.x * 0.5f + 0.5f, vy = ndc.y * 0.5f + 0.5f;
    return glm::vec3(m_viewport.x + vx * m_viewport.width, m_viewport.y + vy * m_viewport.height, -view.z);
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& vp, float aspect) const {
    float vx = (vp.x - m_viewport.x) / m_viewport.width, vy = (vp.y - m_viewport.y) / m_viewport.height;
    glm::vec2 ndc(vx * 2.f - 1.f, vy * 2.f - 1.f);
    glm::vec3 camLocal;
    if (m_orthographic) {
        camLocal = glm::vec3(ndc.x * m_orthographicSize * aspect, ndc.y * m_orthographicSize, vp.z);
    } else {
        // Half the view height at distance 1: about 0.577 for 60 degrees, so at z = 10 the top
        // edge is 5.77 units above the axis.
        float tanHalf = std::tan(glm::radians(m_fieldOfView) * 0.5f);
        camLocal = glm::vec3(ndc.x * tanHalf * aspect * vp.z, ndc.y * tanHalf * vp.z, vp.z);
    }
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * camLocal;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 size) const {
    glm::vec3 v = WorldToViewportPoint(world, size.x / size.y);
    return glm::vec3(v.x * size.x, v.y * size.y, v.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen, glm::vec2 size) const {
    return ViewportToWorldPoint(glm::vec3(screen.x / size.x, screen.y / size.y, screen.z), size.x / size.y);
}

void Camera::ScreenPointToRay(glm::vec2 screen, glm::vec2 size, glm::vec3& origin, glm::vec3& direction) const {
    // Two depths one unit apart give the direction under either projection.
    glm::vec3 nearP = ScreenToWorldPoint(glm::vec3(screen, m_nearClip), size);
    glm::vec3 farP = ScreenToWorldPoint(glm::vec3(screen, m_nearClip + 1.f), size);
    origin = nearP;
    direction = glm::normalize(farP - nearP);
}

}  // namespace engine
