#pragma once
// Sits on the object that parents a whole level piece and declares where the piece begins, where it
// ends and which way it leaves. In its creation hook (its scene has just loaded) it moves, and with the
// handler's orientation flag turns, the piece so its start lies on the handler's next-root point, then
// registers with the SceneHandler.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace OVGameplay {

class SceneRoot : public engine::Component {
public:
    // Offsets from the root's position in the root's own axes.
    glm::vec3 m_endPosition{0.f};
    glm::vec3 m_startPosition{0.f};
    glm::vec3 m_endPointForward{0.f, 0.f, 1.f};

    // World-space offsets (rotated, the root's position not added); EndPointForward is not normalised.
    glm::vec3 StartPoint() const;
    glm::vec3 EndPoint() const;
    glm::vec3 EndPointForward() const;

    // Authoring views in unrotated offsets: read as position + offset, written with a world point.
    glm::vec3 StartPointEditor() const;
    void SetStartPointEditor(const glm::vec3& worldPoint);
    glm::vec3 EndPointEditor() const;
    void SetEndPointEditor(const glm::vec3& worldPoint);
    const glm::vec3& EndPointForwardEditor() const { return m_endPointForward; }
    void SetEndPointForwardEditor(const glm::vec3& forward) { m_endPointForward = forward; }

    void SetStartPoint(const glm::vec3& startPoint) { m_startPosition = startPoint; }
    void SetEndPoint(const glm::vec3& endPoint) { m_endPosition = endPoint; }
    void SetEndPointForward(const glm::vec3& endPointForward) { m_endPointForward = endPointForward; }

    void OnCreate() override;
};

}  // namespace OVGameplay
