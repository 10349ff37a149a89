#pragma once
// Wedges a cut half open while the blade passes through it, then hands it to physics once it is
// behind the blade. Does nothing on an uncut object.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "game/knife/Sliceable.h"

class BendMesh : public engine::Component {
public:
    engine::Ref<engine::Transform> m_slicerRef;
    engine::Ref<engine::MeshFilter> m_meshFilter;
    engine::Ref<SlicedTag> m_slicedTag;
    engine::Ref<engine::Rigidbody> m_rigid;
    engine::Ref<Sliceable> m_sliceable;
    bool m_inverseDirection = false;

    engine::Ref<engine::MeshCollider> m_collider;
    bool m_sliced = false;
    bool m_exited = false;
    bool m_knifeStopped = false;
    bool m_physicsEnabled = false;
    std::shared_ptr<engine::Mesh> m_calculatedMesh;  // the filter's own copy of the mesh
    std::vector<glm::vec3> m_vertices;

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void Gameplay_KnifeStopped();
    void UpdateMesh();
    void EnablePhysics();

private:
    SlicedTag::Side Side() const {
        SlicedTag* tag = m_slicedTag.Get();
        return tag ? tag->SideTag : SlicedTag::Side::NONE;
    }
};
