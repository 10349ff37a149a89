#pragma once
// How a mesh's surface looks: a base colour, an optional texture, lit or unlit, and a table of named float
// properties that shaders read ("_DissolveAmount": 0 solid .. 1 gone, through a noise threshold).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/image/Texture.h"

namespace engine {

class Material {
public:
    static constexpr const char* DISSOLVE_AMOUNT = "_DissolveAmount";
    static constexpr const char* DISSOLVE_EDGE_WIDTH = "_DissolveEdgeWidth";
    static constexpr const char* DISSOLVE_NOISE_SCALE = "_DissolveNoiseScale";
    static constexpr const char* SMOOTHNESS = "_Smoothness";  // 0 matte .. 1 glossy highlight
    static constexpr const char* RIM = "_Rim";                // strength of the sky-coloured rim light
    static constexpr const char* METALLIC = "_Metallic";      // 0 dielectric .. 1 mirrors the sky, tinted by the colour

    Material() = default;
    explicit Material(glm::vec4 color, bool lit = true) : m_color(color), m_lit(lit) {}
    static std::shared_ptr<Material> Create(glm::vec4 color, bool lit = true) {
        return std::make_shared<Material>(color, lit);
    }

    std::string m_name;
    glm::vec4 m_color{1.f};
    std::shared_ptr<Texture> m_texture;  // multiplied with the colour (and vertex colours)
    glm::vec2 m_textureScale{1.f};
    glm::vec2 m_textureOffset{0.f};
    bool m_lit = true;
    bool m_transparent = false;  // alpha-blended, drawn after the opaque objects, far to near
    bool m_doubleSided = false;
    glm::vec4 m_emission{0.f};   // added after lighting (the hot blade's glow)
    std::shared_ptr<Texture> m_emissionMap;  // light added per texel, through the same UVs
    float m_emissionMapScale = 1.f;
    glm::vec4 m_dissolveEdgeColor{1.f, 0.55f, 0.1f, 1.f};
    int m_renderQueue = 0;       // within opaque or transparent: lower first

    void SetFloat(const std::string& name, float value) { m_floats[name] = value; }
    // Looked up by view: the renderer reads a few per draw, and a name is no reason to allocate.
    float GetFloat(std::string_view name, float fallback = 0.f) const {
        auto it = m_floats.find(name);
        return it == m_floats.end() ? fallback : it->second;
    }
    bool HasFloat(std::string_view name) const { return m_floats.find(name) != m_floats.end(); }
    const std::map<std::string, float, std::less<>>& Floats() const { return m_floats; }
    // Materials in the order they were made (a copy keeps its original's place): draws sort by it,
    // never by address, which changes from run to run and with it the order of coplanar draws.
    uint64_t Serial() const { return m_serial; }

private:
    static inline std::atomic<uint64_t> s_made{0};
    std::map<std::string, float, std::less<>> m_floats;
    uint64_t m_serial = ++s_made;
};

}  // namespace engine
