#pragma once
// The OpenGL 3.3 core renderer. Needs a current context (a window's, or an offscreen one) and draws a
// runtime's frame into the bound framebuffer: for every enabled camera by depth, the opaque meshes in
// its view, then the sky gradient (or the clear colour) where they left room, blended meshes far to
// near, lines and sprites; then the UI canvases
// and the debug overlay in pixels. As its RenderQuality says, the scene goes first into the renderer's
// own (multisampled) target and then through bloom, heat haze and an edge filter into the framebuffer.
//
// Our world is left-handed (+z forward) and OpenGL's is right-handed: Camera::ViewMatrix flips z (the one
// conversion), which leaves x and y on screen alone, so our clockwise front faces stay clockwise and the
// renderer culls with glFrontFace(GL_CW) - or GL_CCW for an object whose scale mirrors it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/image/Texture.h"
#include "engine/render/RenderQuality.h"
#include "engine/ui/FontFace.h"

namespace engine {

class Runtime;
class Mesh;
class Camera;
struct ImageData;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshes = 0;         // drawn in the cameras' passes
    int culled = 0;         // left out: outside every camera's view
    int shadowCasters = 0;  // drawn into the sun's depth map
    float frameMs = 0.f;    // the runtime's unscaled frame time
    float submitMs = 0.f;   // this thread's CPU time in RenderFrame: our code and the driver's work on the calls
};

enum class TextAlign { Left, Center, Right };

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the programs and picks the quality of the GL renderer's tier; false with a reason
    // when the context cannot serve.
    bool Init(std::string& error);
    // What the frame spends (multisampling, shadow taps, post passes); from Init on, the tier's.
    const RenderQuality& Quality() const { return m_quality; }
    void SetQuality(const RenderQuality& quality) { m_quality = quality; }
    std::string GlRendererString() const;
    std::string GlVersionString() const;

    void RenderFrame(Runtime& runtime, glm::ivec2 size, unsigned framebuffer = 0);
    const RenderStats& Stats() const { return m_stats; }

    // The sun casts shadows (a depth map from its side) over this many world units around what the
    // camera looks at; 0 turns them off.
    float m_shadowExtent = 9.f;  // (the depth map's size is the quality's)

    // Debug overlay: frame time, draw calls and whatever the app's status callback says.
    bool m_overlayVisible = false;
    std::function<std::string()> m_statusText;

    // --- 2D drawing in pixels (origin bottom left), for the UI pass and the overlay. Valid during
    // RenderFrame's UI pass, batched by texture.
    // Corners counter-clockwise from bottom left; uv = (u0, v0, u1, v1) of that order.
    void DrawQuad(const glm::vec2 corners[4], glm::vec4 uv, glm::vec4 color, const Texture* texture = nullptr);
    void DrawRect(glm::vec2 min, glm::vec2 max, glm::vec4 color, const Texture* texture = nullptr,
                  glm::vec4 uv = {0, 0, 1, 1});
    // One line of text with its top left at `topLeft`; returns its size in pixels.
    glm::vec2 DrawTextLine(const std::string& utf8, glm::vec2 topLeft, int pixelSize, bool bold, glm::vec4 color,
                           bool italic = false);
    // The same turned by `degrees` counter-clockwise about `pivot` (pixels).
    glm::vec2 DrawTextLine(const std::string& utf8, glm::vec2 topLeft, int pixelSize, bool bold, glm::vec4 color, bool italic,
                           float degrees, glm::vec2 pivot, ui::FontFace face = ui::FontFace::Body);
    struct Vertex2D {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    // Ready-made triangles (three vertices each); a null texture draws white.
    void DrawTriangles(const Vertex2D* vertices, size_t count, const Texture* texture);
    // Text wrapped to `max.x - min.x` and aligned in the box; lines run from the top down.
    void DrawTextBox(const std::string& utf8, glm::vec2 min, glm::vec2 max, int pixelSize, bool bold,
                     glm::vec4 color, TextAlign align = TextAlign::Left, bool verticalCenter = false);
    // Multiplies every colour drawn in 2D (canvas-group alpha).
    void SetAlphaScale(float alpha) { m_alphaScale = alpha; }
    float AlphaScale() const { return m_alphaScale; }
    // Pixels in and beyond which 2D drawing is cut (masks); an empty rect turns clipping off.
    void SetClip(glm::vec2 min, glm::vec2 max);
    void ClearClip();

    // Reads the bound framebuffer into an image, top row first.
    static void ReadPixels(glm::ivec2 size, ImageData& out);

private:
    struct GpuMesh;
    struct GpuTexture;
    struct TextEntry;
    struct Program;
    struct FlatVertex {
        float x, y, z, u, v, r, g, b, a;
    };

    void DrawCamera(Runtime& rt, Camera& cam, glm::ivec2 size);
    // The scene's own targets at this size and sample count; false when the driver refuses them
    // (the frame then goes straight to the caller's framebuffer, without the passes).
    bool SceneTargets(glm::ivec2 size);
    void ReleaseSceneTargets();
    // Resolves the scene, runs bloom and draws it with haze and the edge filter into `framebuffer`.
    void FinishScene(Runtime& rt, glm::ivec2 size, unsigned framebuffer);
    void Bloom(glm::ivec2 size);
    void DrawSky(const glm::mat4& viewProj, const glm::vec3& eye);
    void DrawParticles(Runtime& rt, Camera& cam, const glm::vec3& eye);
    GpuMesh* UploadMesh(const std::shared_ptr<Mesh>& mesh);
    // The one way a texture reaches the GPU: made on first use, patched with its dirty rectangle after.
    unsigned TextureId(const Texture* texture);
    const TextEntry* Text(const std::string& line, int pixelSize, bool bold, bool italic, ui::FontFace face = ui::FontFace::Body);
    void FlatBegin(const glm::mat4& mvp);
    void FlatPush(const FlatVertex* v, size_t nv, const uint32_t* idx, size_t ni, unsigned texture);
    void FlatFlush();
    void DrawOverlay(Runtime& rt, glm::ivec2 size);
    void Sweep();

    // The sun's view-projection over the area around `focus`.
    glm::mat4 ShadowViewProj(const glm::vec3& lightDir, const glm::vec3& focus) const;
    // Draws the casters' depth from the sun into the shadow map.
    void RenderShadowMap(const std::vector<std::pair<GpuMesh*, glm::mat4>>& casters, const glm::mat4& viewProj);

    // The mesh and composite programs per feature set, compiled on first use (null: it failed).
    Program* MeshProgram(unsigned features);
    Program* CompositeProgram(unsigned passes);
    std::unordered_map<unsigned, std::unique_ptr<Program>> m_meshPrograms, m_compositePrograms;
    std::unique_ptr<Program> m_sky, m_flat, m_shadow, m_bloomBright, m_bloomBlur;
    std::string m_programError;  // why the last program failed to build
    uint64_t m_pass = 0;         // camera passes drawn, for the programs' per-pass uniforms
    unsigned m_sceneFramebuffer = 0;  // what the cameras draw into this frame
    int m_maxSamples = -1;            // the context's, asked once
    RenderQuality m_quality;
    struct Level {
        unsigned fbo = 0, texture = 0;
        glm::ivec2 size{0};
    };
    struct Scene {
        glm::ivec2 size{0};
        int samples = -1;
        unsigned fbo = 0, color = 0, depth = 0;        // what the passes read (colour as a texture)
        unsigned msFbo = 0, msColor = 0, msDepth = 0;  // drawn into when multisampled, then resolved
        std::vector<Level> bloom;                      // half (or quarter) size and down
        int bloomDownscale = 0, bloomLevels = 0;
        bool ok = false;
    } m_scene;
    // The haze seen by the last camera drawn: centre and radii in the target's 0..1, and strength.
    // Only its rectangle is drawn with the shimmer.
    glm::vec4 m_hazeArea{0.f};
    float m_hazeStrength = 0.f;
    unsigned m_shadowFbo = 0, m_shadowDepth = 0;
    int m_shadowDepthSize = 0;
    unsigned m_emptyVao = 0, m_flatVao = 0, m_flatVbo = 0, m_flatEbo = 0, m_white = 0;
    std::vector<FlatVertex> m_flatVerts;
    std::vector<uint32_t> m_flatIdx;
    unsigned m_flatTexture = 0;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> m_meshes;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> m_textures;
    std::unordered_map<std::string, std::unique_ptr<TextEntry>> m_texts;
    RenderStats m_stats;
    float m_alphaScale = 1.f;
    bool m_clip = false;
    bool m_ownsMeasurer = false;
    glm::ivec2 m_size{0};
    uint64_t m_frame = 0;
};

}  // namespace engine
