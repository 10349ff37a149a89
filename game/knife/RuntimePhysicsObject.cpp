/*
 * Remembers a piece's parent and local pose at creation, adds a rigidbody on demand, and can undo
 * both. OnCreate must run while the piece is still in its resting place, since that pose is what a
 * reset restores.
 */
#include "game/knife/RuntimePhysicsObject.h"

#include "engine/core/Runtime.h"

void RuntimePhysicsObject::OnCreate() {
    engine::Transform& t = GetTransform();
    m_originalLocalPos = t.LocalPosition();
    m_originalLocalRot = t.LocalEulerAngles();
    m_originalParent = t.Parent();
}

void RuntimePhysicsObject::EnablePhysics(bool nullParent) {
    if (nullParent) GetTransform().SetParent(nullptr, true);
    // A second call would stack bodies; the first one already falls.
    if (m_generatedRigidbody) return;
    auto* body = Owner().AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(false);
    m_generatedRigidbody = body;
}

void RuntimePhysicsObject::ResetPhysics(bool resetPosition) {
    if (auto* body = m_generatedRigidbody.Get()) GetRuntime().DestroyImmediate(body);
    // Emptying the handle reopens the guard in EnablePhysics for the next fall.
    m_generatedRigidbody.Reset();
    if (resetPosition) {
        engine::Transform& t = GetTransform();
        // The parent comes first because the saved pose is relative to it.
        t.SetParent(m_originalParent.Get(), false);
        t.SetLocalPosition(m_originalLocalPos);
        t.SetLocalEulerAngles(m_originalLocalRot);
    }
}
