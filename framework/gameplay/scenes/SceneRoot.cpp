/*
 * Places a newly created level piece so that its start meets the point the handler gives for the
 * next root. Run-time getters rotate the stored offsets, while the editor accessors only add or
 * subtract the root's position, so a world point written there reads back unchanged.
 */
#include "framework/gameplay/scenes/SceneRoot.h"

#include "engine/core/SceneObject.h"
#include "framework/gameplay/scenes/SceneHandler.h"

namespace OVGameplay {

glm::vec3 SceneRoot::StartPoint() const { return GetTransform().Rotation() * m_startPosition; }
glm::vec3 SceneRoot::EndPoint() const { return GetTransform().Rotation() * m_endPosition; }
glm::vec3 SceneRoot::EndPointForward() const { return GetTransform().Rotation() * m_endPointForward; }

glm::vec3 SceneRoot::StartPointEditor() const { return GetTransform().Position() + m_startPosition; }
void SceneRoot::SetStartPointEditor(const glm::vec3& worldPoint) { m_startPosition = worldPoint - GetTransform().Position(); }
glm::vec3 SceneRoot::EndPointEditor() const { return GetTransform().Position() + m_endPosition; }
void SceneRoot::SetEndPointEditor(const glm::vec3& worldPoint) { m_endPosition = worldPoint - GetTransform().Position(); }

void SceneRoot::OnCreate() {
    SceneHandler* handler = SceneHandler::Instance();
    if (!handler) return;  // the application is quitting
    engine::Transform& t = GetTransform();
    if (handler->IsUsingOrientation()) t.SetRotation(engine::LookRotation(handler->OrientationForNextRoot()));
    // Rotation has to be set first, since StartPoint() uses it. Unrotated, a target z of 10 and a
    // start offset of -5 put the root at 15.
    t.SetPosition(handler->PositionForNextRoot() - StartPoint());
    handler->RegisterRoot(*this);
}

}  // namespace OVGameplay
