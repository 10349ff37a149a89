#pragma once
// A texture painted onto the mesh of the MeshFilter on the same object, through the mesh's UVs.
// Its pixels are an engine::Texture; what shows them reads its dirty rectangle or version.
//
// Dabs find their texels through a surface map built once per mesh and size: every texel covered by
// a triangle in UV space knows its point on the mesh (local space), and a uniform grid over those
// points gives the texels near a point, so a dab costs in proportion to its footprint.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/image/Texture.h"
#include "engine/render/Mesh.h"

namespace engine {

class ChannelCounter;

class PaintableTexture : public Component {
public:
    PaintableTexture();
    PaintableTexture(const PaintableTexture& other);
    ~PaintableTexture() override;

    // Scene data, read when the texture is first used (not at creation, so code that adds the
    // component may still set them) and on every Clear().
    int m_width = 512;
    int m_height = 512;
    std::shared_ptr<const engine::Texture> m_initialTexture;  // its size wins over m_width × m_height
    glm::vec4 m_initialColor{0.f};  // alone: the fill; with a texture: laid over it by its alpha
    int m_undoLimit = 4;            // undo states kept; 0 keeps none

    const engine::Texture& Texture() const;
    engine::Texture& MutableTexture();  // changes made here must be followed by NotifyFullChange()
    void NotifyFullChange();
    // The texels changed since the last call (all of them after a full change), for the one reader
    // that follows the pixels (what shows them); collecting starts again.
    engine::PixelRect TakeDirty() {
        EnsureTexture();
        return m_texture.TakeDirty();
    }

    // Back to the initial texture and colour. Undo states stay until ClearStates().
    void Clear();
    void SaveState();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    bool Undo();
    bool Redo();
    void ClearStates();
    // Painters call this before each dab; a new stroke id saves an undo state first.
    void BeginStroke(uint64_t strokeId);

    // Lays `color` (0..1, alpha-over) on every texel whose surface point lies within `radius`
    // (world units) of `center`. The outer `softEdge` share of the radius (0..1) lays the alpha
    // thinner towards the rim, smoothly down to none. Returns the number of texels that changed.
    size_t PaintSphere(const glm::vec3& center, float radius, const glm::vec4& color, float softEdge = 0.f);

    // Nearest hit of the segment a→b (world) with the mesh: t in [0, 1] along it. False on a miss.
    bool Raycast(const glm::vec3& a, const glm::vec3& b, float& t) const;
    // World-space box around the mesh.
    Bounds WorldBounds() const;
    // Texels that have a surface point (built on first use).
    size_t CoveredTexels();
    // Builds the surface map now rather than on the first dab.
    void Prepare();

    // The surface map is built in the first frame, not at the first dab, so heating starts smoothly.
    void OnStart() override { Prepare(); }

    // Full changes so far; counters recount when it moves.
    uint64_t FullChangeCount() const { return m_fullChange; }


private:
    struct SurfaceMap;
    void EnsureTexture() const;
    const Mesh* CurrentMesh() const;
    SurfaceMap* Map();
    void SyncCounters(std::vector<ChannelCounter*>& counters);
    bool StepHistory(std::deque<std::vector<uint8_t>>& from, std::deque<std::vector<uint8_t>>& to);

    mutable engine::Texture m_texture{1, 1};
    mutable bool m_made = false;
    uint64_t m_fullChange = 1;
    uint64_t m_lastStroke = 0;
    std::deque<std::vector<uint8_t>> m_undo;
    std::deque<std::vector<uint8_t>> m_redo;
    std::unique_ptr<SurfaceMap> m_map;
};

}  // namespace engine
