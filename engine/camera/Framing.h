#pragma once
// Keeps a subject framed whatever the window's shape: a tall phone gets the camera further back so
// the subject's width still fits, a wide window brings it closer so the subject fills the height
// instead of sitting small in the middle.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

// Distance from a subject's centre at which a perspective camera with a vertical field of view
// of `verticalFovDegrees` and width/height `aspect` shows a subject `size` across (x along the
// view's width, y along its height) taking at most `fill` of the view in either direction.
float FitDistance(glm::vec2 size, float verticalFovDegrees, float aspect, float fill);

// On a virtual camera: places it on its own forward axis at the fitted distance from m_subject,
// every frame (the window may change shape), keeping its rotation.
class FrameSubject : public Component {
public:
    glm::vec3 m_subject{0.f};  // world point the camera looks through
    glm::vec2 m_size{1.f};     // extent to keep in view, in world units
    float m_fill = 0.85f;
    float m_minDistance = 0.3f;
    float m_maxDistance = 50.f;

    void OnEnable() override { Apply(); }
    void OnUpdate() override { Apply(); }
    void Apply();
};

}  // namespace engine
