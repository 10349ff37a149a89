#pragma once
// Draws the object's MeshFilter mesh with a material. SharedMaterial() may be shared by many objects;
// GetMaterial() gives this renderer its own copy on first use, so a per-object change (dissolving one
// cut half) leaves the others alone.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material) : m_material(std::move(material)) {}
    // A copy (a clone, a cut half) shares the material until it asks for its own.
    MeshRenderer(const MeshRenderer& other) : Component(other), m_material(other.m_material) {}

    const std::shared_ptr<Material>& SharedMaterial() const { return m_material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        m_material = std::move(material);
        m_owned = false;
    }
    Material* GetMaterial() {
        if (!m_material) m_material = std::make_shared<Material>();
        else if (!m_owned) m_material = std::make_shared<Material>(*m_material);
        m_owned = true;
        return m_material.get();
    }

private:
    std::shared_ptr<Material> m_material;
    bool m_owned = false;
};

}  // namespace engine
