#pragma once
// A piece that can become a free falling body at run time and be put back in place later.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class RuntimePhysicsObject : public engine::Component {
public:
    glm::vec3 m_originalLocalPos{0.f};
    glm::vec3 m_originalLocalRot{0.f};
    engine::Ref<engine::Transform> m_originalParent;
    engine::Ref<engine::Rigidbody> m_generatedRigidbody;

    void OnCreate() override;
    void EnablePhysics(bool nullParent);
    void ResetPhysics(bool resetPosition);
};
