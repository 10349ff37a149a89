#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Holds the mesh an object draws and collides with. SharedMesh() may be shared with other objects;
// MutableMesh() gives this object its own copy on first use, so changing it changes no one else.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    // A copy (a clone, a cut half) shares the mesh until it asks for its own.
    MeshFilter(const MeshFilter& other) : Component(other), m_mesh(other.m_mesh) {}

    const std::shared_ptr<Mesh>& SharedMesh() const { return m_mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        m_mesh = std::move(mesh);
        m_owned = false;
    }
    // Takes the mesh as this object's own.
    void SetMesh(std::shared_ptr<Mesh> mesh) {
        m_mesh = std::move(mesh);
        m_owned = true;
    }
    Mesh* MutableMesh() {
        if (!m_mesh) return nullptr;
        if (!m_owned) {
            m_mesh = std::make_shared<Mesh>(*m_mesh);
            m_owned = true;
        }
        return m_mesh.get();
    }

private:
    std::shared_ptr<Mesh> m_mesh;
    bool m_owned = false;
};

}  // namespace engine
