#pragma once
// The blade and the objects it cuts. When a collider of a SliceBlade's object (or the one collider
// it names) enters the trigger of an object carrying SliceableObject, the object is cut along the
// plane through the blade that holds both the blade's axis and its motion:
//   1. the cut object stays as the negative half; a copy of it under the same parent becomes the
//      positive half (the side the plane normal, blade axis × motion, points to);
//   2. the registered new-object step runs with (positive, negative);
//   3. each half's MeshFilter mesh and MeshColliders take that half's part of the cut.
// Cuts happen inside the physics step that found the contact; the halves are live objects by the
// time the step runs (their creation hooks have run).
#include <functional>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/slicing/MeshSlicer.h"

namespace engine {

class SliceBlade : public Component {
public:
    glm::vec3 m_bladeAxis{0.f, 1.f, 0.f};       // local direction lying in the blade
    glm::vec3 m_fallbackMotion{0.f, 0.f, 1.f};  // local direction used while the blade stands still
    Ref<Collider> m_collider;                   // the cutting collider; empty: any on this object

    // World velocity from the last two frames.
    const glm::vec3& Velocity() const { return m_velocity; }
    // The cutting plane now; false when the axis and motion are parallel.
    bool CutPlane(glm::vec3& point, glm::vec3& normal) const;

    void OnEnable() override;
    void OnLateUpdate() override;

private:
    glm::vec3 m_lastPosition{0.f};
    glm::vec3 m_velocity{0.f};
    bool m_tracking = false;
};

class SliceableObject : public Component {
public:
    using NewObjectStep = std::function<void(SceneObject& positive, SceneObject& negative)>;
    // Game code registers its step once at start-up; an empty function removes it.
    static void SetNewObjectStep(NewObjectStep step);
    static const NewObjectStep& GetNewObjectStep();

    int m_maxCuts = 1;  // halves count as cut: a half is not cut again unless this allows it
    int m_cuts = 0;
    SliceOptions m_options;

    // Cuts now along a world plane; the positive half, or nullptr when the plane misses the mesh.
    SceneObject* Slice(const glm::vec3& point, const glm::vec3& normal);

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace engine
