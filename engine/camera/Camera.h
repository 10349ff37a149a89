#pragma once
// The real camera: projection settings. The renderer draws through every enabled camera, lowest depth first.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Component {
public:
    float m_fieldOfView = 60.f;  // vertical, degrees
    float m_nearClip = 0.1f;
    float m_farClip = 500.f;
    glm::vec4 m_clearColor{0.1f, 0.1f, 0.12f, 1.f};
    ViewportRect m_viewport;             // normalized, origin bottom left
    float m_depth = 0.f;
    bool m_orthographic = false;
    float m_orthographicSize = 5.f;

    static Camera* Main();  // the first enabled camera tagged "MainCamera", else the first enabled camera

    glm::mat4 ViewMatrix() const;                       // world → camera (camera looks along +z)
    glm::mat4 ProjectionMatrix(float aspect) const;     // camera → clip, OpenGL depth range
    // Viewport coordinates: (0,0) bottom left to (1,1) top right; z is the distance along the view.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world, float aspect) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport, float aspect) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen, glm::vec2 screenSize) const;
    // Ray through a screen pixel: origin on the near plane, normalized direction.
    void ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize, glm::vec3& origin, glm::vec3& direction) const;
};

}  // namespace engine
