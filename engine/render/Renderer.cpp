/*
 * Draws a runtime's whole frame with OpenGL: each camera's scene, then passes over the finished
 * picture, then UI and overlay in pixels. RenderFrame drives it: DrawCamera uploads, culls, fills
 * the shadow map and draws opaque meshes, sky, blended meshes, lines, sprites and particles in
 * that order, and FinishScene brings the renderer's own targets into the caller's framebuffer.
 * Meshes, textures, texts and shader variants are cached on first use. Flat geometry shares one
 * pending batch, so a change of blend, clip or matrix must follow a FlatFlush. Init must succeed
 * before drawing, with the GL context current throughout.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlShaders.h"
#include "engine/render/HeatHaze.h"
#include "engine/image/ImageIO.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkyGradient.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/UiPass.h"
#include "engine/image/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

// ------------------------------------------------------------------ GL helpers

namespace {
// The mesh programs' uniforms, looked up once per program.
enum MeshUniform {
    // Indexes Program::at and must keep the order of MESH_UNIFORMS below, whose entry u names
    // uniform u; a new one goes into both at the same place, ahead of U_COUNT.
    U_MODEL, U_NORMAL_MAT, U_VIEW_PROJ, U_UV_ST, U_COLOR, U_SURFACE, U_EMISSION, U_DISSOLVE, U_EDGE_COLOR,
    U_EYE, U_LIGHT_DIR, U_LIGHT_COLOR, U_SKY_TOP, U_SKY_HORIZON, U_SKY_BOTTOM, U_AMBIENT, U_FOG,
    U_LIGHT_VIEW_PROJ, U_SHADOW_TEXEL, U_TEX, U_EMISSION_MAP, U_SHADOW_MAP, U_COUNT
};
constexpr const char* MESH_UNIFORMS[U_COUNT] = {
    "uModel", "uNormalMat", "uViewProj", "uUvST", "uColor", "uSurface", "uEmission", "uDissolve", "uEdgeColor",
    "uEye", "uLightDir", "uLightColor", "uSkyTop", "uSkyHorizon", "uSkyBottom", "uAmbient", "uFog",
    "uLightViewProj", "uShadowTexel", "uTex", "uEmissionMap", "uShadowMap"};

// A mesh program's features: bits, and the shadow taps above them.
constexpr unsigned F_LIT = 1, F_METAL = 2, F_DISSOLVE = 4, F_TEXTURED = 8, F_EMISSION_MAP = 16, F_TAPS_SHIFT = 5;
// A composite program's passes.
constexpr unsigned P_FXAA = 1, P_BLOOM = 2, P_HAZE = 4;
}  // namespace

struct Renderer::Program {
    // 0 until linked and after a failed link; MeshProgram and CompositeProgram read 0 as failure.
    GLuint id = 0;
    // Filled by Loc, misses (-1) included, so an inactive uniform is also asked for just once.
    std::unordered_map<std::string, GLint> locations;
    GLint at[U_COUNT] = {};   // mesh programs only
    // Compared with m_pass in DrawCamera: uniforms stay in a program, so a pass sends its camera
    // and light values once to each.
    uint64_t pass = 0;        // the camera pass whose per-pass uniforms it holds
    ~Program() {
        if (id) glDeleteProgram(id);
    }
    GLint Loc(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        locations[name] = l;
        return l;
    }
};

namespace {

// Returns 0 and sets `error` on failure, with the shader object already deleted.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    // Has to live until glShaderSource has copied the text, since `src` points into it.
    const std::string adapted = AdaptShader(source);
    const char* src = adapted.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to 2047 characters; GL ends it with a null.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Leaves `program` at 0 when linking fails and untouched when a shader does not compile. Callers
// pass a handle that is still 0, so in both cases 0 means unusable.
bool Link(GLuint& program, const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        // The vertex shader already exists here and would leak.
        glDeleteShader(v);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Deletion only marks the shaders while they are attached: they go when the program is
    // deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(program);
        program = 0;
        return false;
    }
    return true;
}

// Sets the sampling of the texture bound to the active unit. Trilinear needs a mipmap chain, which
// the caller builds with glGenerateMipmap; without one the texture is incomplete.
void SetTextureParams(FilterMode filter, WrapMode wrap) {
    GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint w = wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : f);
    // Magnification has no mipmap modes, so trilinear becomes linear here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

}  // namespace

struct Renderer::GpuMesh {
    // Tells a live mesh from a new one allocated at the same address, which is the key in
    // m_meshes.
    std::weak_ptr<Mesh> ref;
    GLuint vao = 0, vbo = 0, ebo = 0;
    // Mesh versions start at 1, so a fresh entry at 0 is filled on its first UploadMesh.
    uint64_t version = 0;
    GLsizei indexCount = 0;
    // Of the vertices as uploaded, so culling sees what is drawn even when the mesh's own bounds lag.
    glm::vec3 boundsMin{0.f}, boundsMax{0.f};
    ~GpuMesh() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
        glDeleteVertexArrays(1, &vao);
    }
};

struct Renderer::GpuTexture {
    std::weak_ptr<const Texture> ref;
    bool temporary = false;  // not held by a shared_ptr: uploaded whole each frame it is used
    GLuint id = 0;
    // The texture generation last uploaded whole; TextureId sends all pixels again when it
    // differs.
    uint64_t generation = 0;
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
    ~GpuTexture() { glDeleteTextures(1, &id); }
};

namespace {
// UI layout measures with the same font that draws, so wrapping and best fit match the pixels.
class FontMeasurer : public ui::TextMeasurer {
public:
    // The size is rounded because the rasterizer takes whole pixels: 15.5 measures as 16.
    float Advance(std::string_view utf8, float pixelSize, bool bold, bool italic, ui::FontFace face = ui::FontFace::Body) const override {
        return static_cast<float>(
            TextRasterizer::Shared().Measure(std::string(utf8), static_cast<int>(std::lround(pixelSize)), bold, italic, face).x);
    }
    float LineHeight(float pixelSize, ui::FontFace face = ui::FontFace::Body) const override {
        return static_cast<float>(TextRasterizer::Shared().LineHeight(static_cast<int>(std::lround(pixelSize)), false, face));
    }
};
}  // namespace

// A rasterized line of text; its pixels go up through the texture cache like any other picture.
struct Renderer::TextEntry {
    std::shared_ptr<Texture> texture;  // null: nothing to draw (no font, empty line)
    // In pixels; stays zero when nothing was rasterized, and DrawTextLine then returns it as the
    // extent.
    glm::vec2 size{0.f};
    // Value of m_frame at the last use, by which Sweep ages the entry.
    uint64_t lastUsed = 0;
};

// ------------------------------------------------------------------ setup

Renderer::Renderer() = default;

// Needs the GL context current: clearing the caches runs destructors that delete buffers, textures
// and programs.
Renderer::~Renderer() {
    if (m_ownsMeasurer) ui::SetTextMeasurer(nullptr);  // headless runs after this one measure as before
    m_meshes.clear();
    m_texts.clear();
    m_textures.clear();
    m_meshPrograms.clear();
    m_compositePrograms.clear();
    m_sky.reset();
    m_flat.reset();
    m_shadow.reset();
    m_bloomBright.reset();
    m_bloomBlur.reset();
    ReleaseSceneTargets();
    if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
    if (m_shadowDepth) glDeleteTextures(1, &m_shadowDepth);
    if (m_flatVbo) glDeleteBuffers(1, &m_flatVbo);
    if (m_flatEbo) glDeleteBuffers(1, &m_flatEbo);
    if (m_flatVao) glDeleteVertexArrays(1, &m_flatVao);
    if (m_emptyVao) glDeleteVertexArrays(1, &m_emptyVao);
    if (m_white) glDeleteTextures(1, &m_white);
}

// Builds the fixed programs, the flat batch's buffers and the white texel. On failure it returns
// false with `error` filled in and the renderer must not draw; what was made so far is left to the
// destructor.
bool Renderer::Init(std::string& error) {
    if (!GlVersionAtLeast33()) {
        error = "OpenGL 3.3 is not available (got " + GlVersionString() + ")";
        return false;
    }
    m_sky = std::make_unique<Program>();
    m_flat = std::make_unique<Program>();
    m_shadow = std::make_unique<Program>();
    // Chosen before the first MeshProgram call, whose variant takes its shadow taps from the
    // quality.
    m_quality = DefaultQuality(TierForRenderer(GlRendererString()));
    // The common lit surface proves the mesh source compiles here; the other variants follow on first use.
    if (!MeshProgram(F_LIT | F_TEXTURED | static_cast<unsigned>(m_quality.shadowTaps) << F_TAPS_SHIFT)) {
        error = m_programError;
        return false;
    }
    if (!Link(m_shadow->id, shaders::SHADOW_VS, shaders::SHADOW_FS, error)) return false;
    if (!Link(m_sky->id, shaders::SKY_VS, shaders::SKY_FS, error)) return false;
    if (!Link(m_flat->id, shaders::FLAT_VS, shaders::FLAT_FS, error)) return false;
    m_bloomBright = std::make_unique<Program>();
    m_bloomBlur = std::make_unique<Program>();
    if (!Link(m_bloomBright->id, shaders::POST_VS, shaders::BLOOM_BRIGHT_FS, error)) return false;
    if (!Link(m_bloomBlur->id, shaders::POST_VS, shaders::BLOOM_BLUR_FS, error)) return false;

    // A core profile refuses to draw without a vertex array, so the sky and the post passes, which
    // read no vertex buffer, bind this empty one.
    glGenVertexArrays(1, &m_emptyVao);
    glGenVertexArrays(1, &m_flatVao);
    glGenBuffers(1, &m_flatVbo);
    glGenBuffers(1, &m_flatEbo);
    // The vertex array records the index buffer and the attribute sources bound from here on.
    // FlatFlush later refills the same buffers, so this setup is done once.
    glBindVertexArray(m_flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_flatVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_flatEbo);
    // Nine floats to a vertex: position at byte 0, uv at 12, colour at 20.
    const GLsizei stride = sizeof(FlatVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    // One white texel stands in for a missing texture: multiplying by it leaves the colour as it
    // is.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetTextureParams(FilterMode::Point, WrapMode::Repeat);
    // The UI gets this measurer only when a font is there; m_ownsMeasurer makes the destructor
    // take it back.
    if (TextRasterizer::Shared().Available()) {
        ui::SetTextMeasurer(std::make_shared<FontMeasurer>());
        m_ownsMeasurer = true;
    }
    return true;
}

Renderer::Program* Renderer::MeshProgram(unsigned features) {
    auto& slot = m_meshPrograms[features];
    // A slot whose id is 0 is an earlier failure: null again, without a second compile and log
    // line in every frame.
    if (slot) return slot->id ? slot.get() : nullptr;
    slot = std::make_unique<Program>();
    // A lit, textured surface with 9 taps has features 1 + 8 + (9 << 5) = 297, and shifting back
    // yields 297 >> 5 = 9.
    const unsigned taps = features >> F_TAPS_SHIFT;
    const std::string defines = "#version 330 core\n#define LIT " + std::to_string(features & F_LIT ? 1 : 0) +
                           "\n#define METAL " + std::to_string(features & F_METAL ? 1 : 0) +
                           "\n#define DISSOLVE " + std::to_string(features & F_DISSOLVE ? 1 : 0) +
                           "\n#define TEXTURED " + std::to_string(features & F_TEXTURED ? 1 : 0) +
                           "\n#define EMISSION_MAP " + std::to_string(features & F_EMISSION_MAP ? 1 : 0) +
                           "\n#define SHADOW_TAPS " + std::to_string(taps) + "\n";
    // The defines lead because GLSL wants #version ahead of all other code.
    const std::string vs = defines + shaders::MESH_VS, fs = defines + shaders::MESH_FS;
    if (!Link(slot->id, vs.c_str(), fs.c_str(), m_programError)) {
        Log::Error("the renderer cannot build a mesh program (features " + std::to_string(features) + "): " + m_programError);
        return nullptr;
    }
    for (int u = 0; u < U_COUNT; ++u) slot->at[u] = glGetUniformLocation(slot->id, MESH_UNIFORMS[u]);
    // Sampler units are program state, so setting them once is enough: 0 the texture, 1 the
    // emission map, 2 the shadow map, as DrawCamera binds them. The new program stays current
    // afterwards, so a caller cannot count on the one it had bound.
    glUseProgram(slot->id);
    glUniform1i(slot->at[U_TEX], 0);
    glUniform1i(slot->at[U_EMISSION_MAP], 1);
    glUniform1i(slot->at[U_SHADOW_MAP], 2);
    return slot.get();
}

// Cached like MeshProgram, failures included. `passes` is a sum of P_ bits: 3 is the edge filter
// with bloom, and 7 adds the haze.
Renderer::Program* Renderer::CompositeProgram(unsigned passes) {
    auto& slot = m_compositePrograms[passes];
    if (slot) return slot->id ? slot.get() : nullptr;
    slot = std::make_unique<Program>();
    const std::string fs = "#version 330 core\n#define FXAA " + std::to_string(passes & P_FXAA ? 1 : 0) +
                           "\n#define BLOOM " + std::to_string(passes & P_BLOOM ? 1 : 0) +
                           "\n#define HAZE " + std::to_string(passes & P_HAZE ? 1 : 0) + "\n" + shaders::COMPOSITE_FS;
    if (!Link(slot->id, shaders::POST_VS, fs.c_str(), m_programError)) {
        Log::Error("the renderer cannot build a composite program (passes " + std::to_string(passes) + "): " + m_programError);
        return nullptr;
    }
    glUseProgram(slot->id);
    glUniform1i(slot->Loc("uScene"), 0);
    glUniform1i(slot->Loc("uBloom"), 1);
    return slot.get();
}

std::string Renderer::GlRendererString() const {
    const GLubyte* s = glGetString(GL_RENDERER);
    // GL answers null on an error, and a std::string must not be built from that.
    return s ? reinterpret_cast<const char*>(s) : "unknown";
}

std::string Renderer::GlVersionString() const {
    const GLubyte* s = glGetString(GL_VERSION);
    return s ? reinterpret_cast<const char*>(s) : "unknown";
}

// ------------------------------------------------------------------ resources

Renderer::GpuMesh* Renderer::UploadMesh(const std::shared_ptr<Mesh>& mesh) {
    // Keyed by address and held through unique_ptr, so the pointer handed out stays valid while
    // the map grows; it ends when the entry is replaced or swept.
    auto& slot = m_meshes[mesh.get()];
    if (slot && slot->ref.lock() != mesh) slot.reset();  // the old mesh at this address is gone
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->ref = mesh;
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ebo);
    }
    GpuMesh& g = *slot;
    // Nothing changed since the last upload. Edits are noticed only once MarkChanged has raised
    // the version.
    if (g.version == mesh->Version()) return &g;
    g.version = mesh->Version();

    const Mesh* src = mesh.get();
    Mesh withNormals;
    // A missing or mismatched normal list is rebuilt on a copy, so the shared mesh stays as it is.
    if (src->m_normals.size() != src->m_positions.size()) {
        withNormals = *src;
        withNormals.RecalculateNormals();
        src = &withNormals;
    }
    size_t n = src->m_positions.size();
    std::vector<float> data;
    data.reserve(n * 12);
    // Starts from a real vertex: starting from zero would stretch the box to the origin.
    g.boundsMin = n ? src->m_positions[0] : glm::vec3(0.f);
    g.boundsMax = g.boundsMin;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3& p = src->m_positions[i];
        g.boundsMin = glm::min(g.boundsMin, p);
        g.boundsMax = glm::max(g.boundsMax, p);
        // Lists that are too short fall back per vertex: normal up, uv 0, colour white.
        glm::vec3 nn = i < src->m_normals.size() ? src->m_normals[i] : glm::vec3(0, 1, 0);
        glm::vec2 uv = i < src->m_uvs.size() ? src->m_uvs[i] : glm::vec2(0.f);
        glm::vec4 c = i < src->m_colors.size() ? src->m_colors[i] : glm::vec4(1.f);
        // Twelve floats, 48 bytes, interleaved to match the attribute offsets 0, 12, 24 and 32 set
        // below.
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // Indices past the vertex list would read outside the buffer: drop the broken triangles.
    std::vector<uint32_t> idx;
    idx.reserve(src->m_triangles.size());
    // Only full triples count: of 7 indices the loop takes those at t = 0 and t = 3, and the last
    // one is left out.
    for (size_t t = 0; t + 2 < src->m_triangles.size(); t += 3) {
        uint32_t a = src->m_triangles[t], b = src->m_triangles[t + 1], c = src->m_triangles[t + 2];
        if (a < n && b < n && c < n) idx.insert(idx.end(), {a, b, c});
    }
    g.indexCount = static_cast<GLsizei>(idx.size());
    // Bound first, because the index buffer binding and the attribute pointers are stored in the
    // bound vertex array.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_DYNAMIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    return &g;
}

// Returns the GL name for a texture after uploading what changed. A non-null texture is left bound
// to the active unit; for null the white texel is returned without a bind, so callers bind the
// result themselves.
unsigned Renderer::TextureId(const Texture* texture) {
    if (!texture) return m_white;
    auto& slot = m_textures[texture];
    // An expired weak pointer means no shared_ptr owns the texture, so its lifetime cannot be
    // tracked: it is uploaded whole on every call, and Sweep drops it at the end of the frame.
    std::weak_ptr<const Texture> weak = texture->weak_from_this();
    bool temporary = weak.expired();
    // Another texture used to live at this address, and its GL copy must not pass for this one's.
    if (slot && !slot->temporary && slot->ref.lock().get() != texture) slot.reset();
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        slot->ref = weak;
        slot->temporary = temporary;
        glGenTextures(1, &slot->id);
    }
    GpuTexture& g = *slot;
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    auto* t = const_cast<Texture*>(texture);
    // Replaces storage and pixels together, so the texture's size may have changed too.
    if (g.generation != t->Generation() || temporary) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->Data().data());
        g.generation = t->Generation();
        g.filter = t->m_filter, g.wrap = t->m_wrap;
        SetTextureParams(g.filter, g.wrap);
        // After level 0 is in place, since the smaller levels are computed from it.
        if (g.filter == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
        // The whole picture went up, so any pending block is covered.
        t->ClearDirty();
    } else if (!t->DirtyRect().Empty()) {
        // Only the changed block goes up; the rows are strided in the full image.
        const PixelRect& r = t->DirtyRect();
        // For a block at (10, 20) in a picture 256 wide, GL starts reading at pixel 20 * 256 + 10
        // = 5130 and steps 256 pixels per row.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, t->Width());
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, t->Data().data());
        // Unpack state belongs to the context: left set, it would skew the next texture upload.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        if (g.filter == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
        t->ClearDirty();
    }
    // Filter or wrap can change without new pixels; a switch to trilinear still needs its mipmaps
    // built.
    if (g.filter != t->m_filter || g.wrap != t->m_wrap) {
        g.filter = t->m_filter, g.wrap = t->m_wrap;
        SetTextureParams(g.filter, g.wrap);
        if (g.filter == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
    }
    return g.id;
}

// Queues loose triangles in pixels, three vertices each, at depth 0 and faded by m_alphaScale like
// the quads.
void Renderer::DrawTriangles(const Vertex2D* v, size_t count, const Texture* texture) {
    unsigned id = TextureId(texture);
    std::vector<FlatVertex> verts;
    std::vector<uint32_t> idx;
    verts.reserve(count);
    idx.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        glm::vec4 c = v[i].color;
        c.a *= m_alphaScale;
        verts.push_back({v[i].position.x, v[i].position.y, 0.f, v[i].uv.x, v[i].uv.y, c.r, c.g, c.b, c.a});
        idx.push_back(static_cast<uint32_t>(i));
    }
    // Drops an unfinished last triangle: 8 vertices give 6 indices.
    idx.resize(idx.size() / 3 * 3);
    if (!idx.empty()) FlatPush(verts.data(), verts.size(), idx.data(), idx.size(), id);
}

const Renderer::TextEntry* Renderer::Text(const std::string& line, int pixelSize, bool bold, bool italic, ui::FontFace face) {
    // Size, styles, face and line make the key: Hi at 24 in bold italic with the display face is
    // 24bid|Hi, and plain it is 24r|Hi.
    std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + (italic ? "i" : "") + (face == ui::FontFace::Display ? "d|" : "|") + line;
    auto& slot = m_texts[key];
    if (!slot) {
        slot = std::make_unique<TextEntry>();
        ImageData img;
        // A line that gives no pixels keeps an entry without a texture, so it is not rasterized
        // again while it stays in use.
        if (TextRasterizer::Shared().Rasterize(line, pixelSize, bold, italic, img, face) && img.width > 0 && img.height > 0) {
            FlipRows(img);  // textures run bottom row first
            slot->texture = Texture::FromRGBA(img.width, img.height, img.rgba.data());
            slot->size = {static_cast<float>(img.width), static_cast<float>(img.height)};
        }
    }
    slot->lastUsed = m_frame;
    return slot.get();
}

// Runs after the last FlatFlush of a frame: a queued batch holds only GL names, and an entry
// erased earlier would delete the texture under it. A text last used in frame 100 goes in frame
// 281.
void Renderer::Sweep() {
    std::erase_if(m_meshes, [](auto& kv) { return kv.second->ref.expired(); });
    // Texts unused for a few seconds go; a changing counter would otherwise pile up textures.
    std::erase_if(m_texts, [this](auto& kv) { return kv.second->lastUsed + 180 < m_frame; });
    // After the texts, so that textures only they held are already expired and go in the same
    // sweep.
    std::erase_if(m_textures, [](auto& kv) { return kv.second->temporary || kv.second->ref.expired(); });
}

// ------------------------------------------------------------------ frame

namespace {
// Processor time of this thread alone: time spent asleep does not count, nor does the work of a
// software rasterizer's other threads.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
}  // namespace

// Draws one frame of the runtime into `framebuffer`, which is `size` pixels large, and fills
// m_stats on the way. The framebuffer stays bound at the end.
void Renderer::RenderFrame(Runtime& rt, glm::ivec2 size, unsigned framebuffer) {
    const double cpuStart = ThreadCpuMs();
    ++m_frame;
    m_stats = {};
    m_stats.frameMs = rt.GetTime().unscaledDeltaTime * 1000.f;
    m_size = size;
    // The scene goes into the renderer's own targets when it is multisampled or passes follow it;
    // the caller's framebuffer then takes the finished picture and the UI over it.
    const bool own = (m_quality.PostPasses() || m_quality.msaaSamples > 1) && SceneTargets(size);
    // Without own targets, or when building them failed, the scene goes straight to the caller's
    // framebuffer.
    m_sceneFramebuffer = own ? (m_scene.msFbo ? m_scene.msFbo : m_scene.fbo) : framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, m_sceneFramebuffer);
    // glClear obeys the scissor, so that goes off before the clear; black then shows where no
    // camera draws.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<Camera*> cams;
    for (Camera* c : rt.FindObjectsOfType<Camera>())
        if (c->Enabled()) cams.push_back(c);
    // Cameras of a lower depth come first and later ones draw over them; equal depths keep the
    // order they were found in.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->m_depth < b->m_depth; });
    // DrawCamera sets it only when it sees a haze, so last frame's value must go.
    m_hazeStrength = 0.f;
    for (Camera* c : cams) DrawCamera(rt, *c, size);
    if (own) FinishScene(rt, size, framebuffer);

    // UI and overlay in pixels over everything.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDisable(GL_SCISSOR_TEST);
    // Cameras, shadow map and bloom use viewports of their own, so the full picture is set again
    // here.
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that a translucent quad keeps an opaque target opaque: 0.5
    // over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // One unit is one pixel, with the origin at the bottom left and y up.
    FlatBegin(glm::ortho(0.f, static_cast<float>(size.x), 0.f, static_cast<float>(size.y), -1.f, 1.f));
    m_alphaScale = 1.f;
    DrawUiPass(*this, rt, size);
    // The overlay draws through DrawRect and DrawTextLine, which multiply by this scale and would
    // be cut by a clip still set.
    m_alphaScale = 1.f;
    ClearClip();
    if (m_overlayVisible) DrawOverlay(rt, size);
    // The last batch is still queued and has to go out before blending is turned off.
    FlatFlush();
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    Sweep();
    m_stats.submitMs = static_cast<float>(ThreadCpuMs() - cpuStart);
}

namespace {
// Whether a mesh's box, placed by `model`, reaches into the clip volume of `viewProj`: false only when
// all eight corners lie outside one of its planes.
bool Visible(const glm::mat4& viewProj, const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) {
    const glm::mat4 m = viewProj * model;
    // The bits of i pick the corner: 5 is binary 101, so hi.x, lo.y, hi.z.
    glm::vec4 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = m * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f);
    // Tested before the divide by w, so corners behind the eye need no special case. With w = 10
    // at all corners, x from 11 to 15 is out and x from 9 to 15 stays. A box can pass while just
    // out of sight near the volume's edges, which costs a draw but loses nothing from the picture.
    for (int axis = 0; axis < 3; ++axis) {
        bool allBelow = true, allAbove = true;
        for (const glm::vec4& c : corners) {
            allBelow = allBelow && c[axis] < -c.w;
            allAbove = allAbove && c[axis] > c.w;
        }
        if (allBelow || allAbove) return false;
    }
    return true;
}
}  // namespace

// Fills the background of the current camera, so it runs after the opaque meshes; without a sky
// the clear colour stays.
void Renderer::DrawSky(const glm::mat4& viewProj, const glm::vec3& eye) {
    SkyGradient* sky = SkyGradient::Main();
    if (!sky) return;
    glUseProgram(m_sky->id);
    glUniformMatrix4fv(m_sky->Loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    glUniform3fv(m_sky->Loc("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(m_sky->Loc("uTop"), 1, glm::value_ptr(glm::vec3(sky->m_topColor)));
    glUniform3fv(m_sky->Loc("uHorizon"), 1, glm::value_ptr(glm::vec3(sky->m_horizonColor)));
    glUniform3fv(m_sky->Loc("uBottom"), 1, glm::value_ptr(glm::vec3(sky->m_bottomColor)));
    glUniform1f(m_sky->Loc("uExponent"), sky->m_exponent);
    // Depth is left as the meshes wrote it, for the blended draws that test against it.
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    // A fragment at the cleared depth has to pass, which GL_LESS would refuse; DrawCamera sets
    // GL_LESS again after this call.
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// Draws one camera's view into m_sceneFramebuffer: the haze area and lighting first, then a walk
// over the meshes that builds the draw and shadow lists, then the shadow map and the draws. It
// ends with depth writes on and blending and scissor off, which the next camera's clear and the
// later passes build on.
void Renderer::DrawCamera(Runtime& rt, Camera& cam, glm::ivec2 size) {
    const ViewportRect& vp = cam.m_viewport;
    // Viewport fractions are cut down to whole pixels: 0.25 of 1366 is 341.5 and gives 341.
    int x = static_cast<int>(vp.x * size.x), y = static_cast<int>(vp.y * size.y);
    int w = static_cast<int>(vp.width * size.x), h = static_cast<int>(vp.height * size.y);
    // Nothing to draw into, and h is the divisor of the aspect below.
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // The viewport does not limit glClear but the scissor does, so other cameras' pictures survive
    // outside this rectangle.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(cam.m_clearColor.r, cam.m_clearColor.g, cam.m_clearColor.b, cam.m_clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    float aspect = static_cast<float>(w) / static_cast<float>(h);
    glm::mat4 viewProj = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
    glm::vec3 eye = cam.GetTransform().Position();
    // Where this camera sees the first heat haze: an ellipse from the source up, in target space.
    if (m_quality.haze) {
        // The first enabled haze in front of the eye wins. The result lasts for the frame: a later
        // camera that finds one replaces it, and one that finds none leaves it.
        for (HeatHaze* hz : rt.FindObjectsOfType<HeatHaze>()) {
            if (!hz->Enabled() || hz->m_strength <= 0.f) continue;
            const glm::vec3 base = hz->GetTransform().Position();
            const glm::vec3 up(0.f, 1.f, 0.f);
            // The small x offset keeps the vector from being zero when the camera looks straight
            // up or down, where normalize would give NaN.
            const glm::vec3 side = glm::normalize(glm::cross(up, cam.GetTransform().Forward()) + glm::vec3(1e-6f, 0.f, 0.f));
            auto toTarget = [&](glm::vec3 p, bool& front) {
                // Clip space to fractions of the whole target: ndc 0 in a viewport that starts at
                // 0.5 and is 0.5 wide lands at 0.5 + 0.5 * 0.5 = 0.75. Points at or behind the eye
                // report front = false, and the floor on w avoids a division by zero.
                glm::vec4 c = viewProj * glm::vec4(p, 1.f);
                front = c.w > 1e-4f;
                glm::vec2 ndc = glm::vec2(c) / std::max(c.w, 1e-4f);
                return glm::vec2(vp.x, vp.y) + (ndc * 0.5f + 0.5f) * glm::vec2(vp.width, vp.height);
            };
            bool f0, f1, f2;
            const glm::vec2 centre = toTarget(base + up * (hz->m_height * 0.5f), f0);
            const glm::vec2 top = toTarget(base + up * hz->m_height, f1);
            const glm::vec2 edge = toTarget(base + up * (hz->m_height * 0.5f) + side * hz->m_radius, f2);
            // With one of the three points behind the eye the ellipse has no usable projection.
            if (!f0 || !f1 || !f2) continue;
            // x and y hold the centre, z and w the radii, kept above zero; FinishScene reads the
            // same layout.
            m_hazeArea = {centre, std::max(glm::distance(edge, centre), 1e-4f), std::max(glm::distance(top, centre), 1e-4f)};
            m_hazeStrength = std::min(hz->m_strength, 1.f);
            break;
        }
    }

    SkyGradient* sky = SkyGradient::Main();
    Light* light = Light::Main();
    // Without a sky, greys from lighter above to darker below feed the same uniforms.
    glm::vec3 skyTop = sky ? glm::vec3(sky->m_topColor) : glm::vec3(0.55f);
    glm::vec3 skyHorizon = sky ? glm::vec3(sky->m_horizonColor) : glm::vec3(0.5f);
    glm::vec3 skyBottom = sky ? glm::vec3(sky->m_bottomColor) : glm::vec3(0.35f);
    // The direction used without a light only fills the uniform, since the light's colour is then
    // zero.
    glm::vec3 lightDir = light ? light->Direction() : glm::normalize(glm::vec3(0.3f, -1.f, 0.5f));
    glm::vec3 lightColor = light ? light->m_color * light->m_intensity : glm::vec3(0.f);
    // 0.42 of the ambient intensity reaches the shader, and an intensity of 1 is assumed without a
    // light.
    float ambient = (light ? light->m_ambientIntensity : 1.f) * 0.42f;

    // The sun's shadows over the area the camera looks at.
    const bool shadows = light && m_shadowExtent > 0.f && m_quality.shadowMapSize > 0;
    // Rounded down to 9, 4 or 1 so that few variants are built: 6 becomes 4, 2 becomes 1. 0 stands
    // for no shadows.
    const unsigned taps = !shadows ? 0u : m_quality.shadowTaps >= 9 ? 9u : m_quality.shadowTaps >= 4 ? 4u : 1u;
    // Centred ahead of the eye to spend the map on what is in view: an extent of 10 puts the focus
    // 6 units forward.
    const glm::mat4 lightViewProj = shadows ? ShadowViewProj(lightDir, eye + cam.GetTransform().Forward() * (m_shadowExtent * 0.6f))
                                            : glm::mat4(1.f);

    // One mesh to draw. Programs and GPU meshes sit behind unique_ptr in their caches, so these
    // raw pointers hold while later meshes add entries.
    struct Item {
        Program* program;
        const Material* material;
        GpuMesh* gpu;
        glm::mat4 model;
        float distance;
        int queue;
        unsigned features;
    };
    std::vector<Item> opaque, blended;
    std::vector<std::pair<GpuMesh*, glm::mat4>> casters;
    for (MeshRenderer* mr : rt.FindObjectsOfType<MeshRenderer>()) {
        if (!mr->Enabled()) continue;
        auto* filter = mr->GetComponent<MeshFilter>();
        if (!filter || !filter->SharedMesh() || filter->SharedMesh()->TriangleCount() == 0) continue;
        // Static, so pointers to it in the lists outlive the loop, and its serial stays the same
        // from frame to frame.
        static const Material s_default;
        const Material* mat = mr->SharedMaterial() ? mr->SharedMaterial().get() : &s_default;
        const float dissolve = mat->GetFloat(Material::DISSOLVE_AMOUNT);
        if (dissolve >= 1.f) continue;  // fully dissolved
        const glm::mat4 model = mr->GetTransform().LocalToWorldMatrix();
        // Uploaded before the culling tests, which use the bounds gathered during the upload.
        GpuMesh* gpu = UploadMesh(filter->SharedMesh());
        // What the sun sees of the opaque scene casts, in view or not.
        const bool inView = Visible(viewProj, model, gpu->boundsMin, gpu->boundsMax);
        if (shadows && !mat->m_transparent && Visible(lightViewProj, model, gpu->boundsMin, gpu->boundsMax))
            casters.emplace_back(gpu, model);
        if (!inView) {
            ++m_stats.culled;
            continue;
        }
        unsigned features = 0;
        // Unlit surfaces carry no tap count, or each shadow setting would compile its own copy of
        // the same unlit program.
        if (mat->m_lit) features |= F_LIT | (taps << F_TAPS_SHIFT);
        if (mat->m_lit && mat->GetFloat(Material::METALLIC) > 0.f) features |= F_METAL;
        // Only partly dissolved surfaces come here with more than 0, as 1 and above was skipped
        // earlier.
        if (dissolve > 0.f) features |= F_DISSOLVE;
        if (mat->m_texture) features |= F_TEXTURED;
        if (mat->m_emissionMap && mat->m_emissionMapScale != 0.f) features |= F_EMISSION_MAP;
        Program* program = MeshProgram(features);
        // MeshProgram has already logged the failure; the mesh is left out of this list.
        if (!program) continue;
        // The distance goes to the object's origin, the translation column of the model matrix,
        // not to its nearest surface.
        Item item{program, mat, gpu, model, glm::distance(eye, glm::vec3(model[3])), mat->m_renderQueue, features};
        (mat->m_transparent ? blended : opaque).push_back(item);
    }
    // Opaque: by shader variant, then near to far, so the depth test spares the shading of what is
    // hidden; ties by the order materials were made, never by address, so runs draw alike.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        // Equal features mean the same program, so this groups the draws and saves program
        // switches.
        if (a.features != b.features) return a.features < b.features;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.material->Serial() < b.material->Serial();
    });
    std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        // Blending depends on order: what lies behind has to be in the framebuffer first. Grouping
        // by variant here would break that.
        return a.distance > b.distance;
    });

    if (shadows) {
        // Runs before the scene's draws sample the map. It binds another framebuffer and changes
        // viewport and scissor, so all three are put back.
        RenderShadowMap(casters, lightViewProj);
        glBindFramebuffer(GL_FRAMEBUFFER, m_sceneFramebuffer);
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE2);
    // Unit 2 is filled either way, so that no map from an earlier pass stays bound there.
    glBindTexture(GL_TEXTURE_2D, shadows ? m_shadowDepth : m_white);
    // TextureId and the draws below work on the active unit and expect 0.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    // Per pass, set once in each program the pass uses; per material, once in a run of its draws.
    ++m_pass;
    // Two distances: with a far clip of 100 the pair is 35 and 100, and without a sky it is 0 and
    // 0.
    const glm::vec2 fog = sky ? glm::vec2(cam.m_farClip * 0.35f, cam.m_farClip) : glm::vec2(0.f);
    const float shadowTexel = 1.f / static_cast<float>(std::max(m_quality.shadowMapSize, 1));
    // What the last draw left set, so that repeated state is not sent again. Null and -1 mean
    // unknown, which makes the first draw set everything.
    Program* bound = nullptr;
    const Material* materialSet = nullptr;
    int cull = -1;  // -1 unknown, 0 off, else the front face
    auto draw = [&](const Item& it) {
        Program& p = *it.program;
        if (&p != bound) {
            glUseProgram(p.id);
            bound = &p;
            // Uniforms belong to a program, so the material has to be sent again to the new one.
            materialSet = nullptr;
            if (p.pass != m_pass) {
                p.pass = m_pass;
                glUniformMatrix4fv(p.at[U_VIEW_PROJ], 1, GL_FALSE, glm::value_ptr(viewProj));
                glUniformMatrix4fv(p.at[U_LIGHT_VIEW_PROJ], 1, GL_FALSE, glm::value_ptr(lightViewProj));
                glUniform1f(p.at[U_SHADOW_TEXEL], shadowTexel);
                glUniform3fv(p.at[U_EYE], 1, glm::value_ptr(eye));
                glUniform3fv(p.at[U_LIGHT_DIR], 1, glm::value_ptr(lightDir));
                glUniform3fv(p.at[U_LIGHT_COLOR], 1, glm::value_ptr(lightColor));
                glUniform3fv(p.at[U_SKY_TOP], 1, glm::value_ptr(skyTop));
                glUniform3fv(p.at[U_SKY_HORIZON], 1, glm::value_ptr(skyHorizon));
                glUniform3fv(p.at[U_SKY_BOTTOM], 1, glm::value_ptr(skyBottom));
                glUniform1f(p.at[U_AMBIENT], ambient);
                glUniform2fv(p.at[U_FOG], 1, glm::value_ptr(fog));
            }
        }
        const Material& m = *it.material;
        if (&m != materialSet) {
            materialSet = &m;
            glUniform4fv(p.at[U_COLOR], 1, glm::value_ptr(m.m_color));
            glUniform4f(p.at[U_UV_ST], m.m_textureScale.x, m.m_textureScale.y, m.m_textureOffset.x, m.m_textureOffset.y);
            // Fallbacks for properties the material never set: smoothness 0.35, rim 0.25, metallic
            // 0.
            glUniform4f(p.at[U_SURFACE], m.GetFloat(Material::SMOOTHNESS, 0.35f), m.GetFloat(Material::RIM, 0.25f),
                        m.GetFloat(Material::METALLIC, 0.f), m.m_emissionMapScale);
            // The emission colour is scaled by its alpha, so the default of all zeros adds
            // nothing.
            glUniform3fv(p.at[U_EMISSION], 1, glm::value_ptr(glm::vec3(m.m_emission) * m.m_emission.a));
            // -1 marks a uniform this variant does not use; the test saves property lookups whose
            // results GL would ignore.
            if (p.at[U_DISSOLVE] >= 0) {
                glUniform3f(p.at[U_DISSOLVE], m.GetFloat(Material::DISSOLVE_AMOUNT), m.GetFloat(Material::DISSOLVE_EDGE_WIDTH, 0.06f),
                            m.GetFloat(Material::DISSOLVE_NOISE_SCALE, 8.f));
                glUniform3fv(p.at[U_EDGE_COLOR], 1, glm::value_ptr(glm::vec3(m.m_dissolveEdgeColor)));
            }
            if (p.at[U_EMISSION_MAP] >= 0) {
                // TextureId binds on the active unit, so unit 1 is chosen before the call and unit
                // 0 restored for the rest.
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, TextureId(m.m_emissionMap.get()));
                glActiveTexture(GL_TEXTURE0);
            }
            if (p.at[U_TEX] >= 0) glBindTexture(GL_TEXTURE_2D, TextureId(m.m_texture.get()));
        }
        glUniformMatrix4fv(p.at[U_MODEL], 1, GL_FALSE, glm::value_ptr(it.model));
        if (p.at[U_NORMAL_MAT] >= 0) {
            // Keeps normals perpendicular to the surface under uneven scale: scaling x by 2 scales
            // a normal's x by 0.5.
            const glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(it.model));
            glUniformMatrix3fv(p.at[U_NORMAL_MAT], 1, GL_FALSE, glm::value_ptr(normalMat));
        }
        // A mirroring scale mirrors the winding once more.
        const int want = m.m_doubleSided ? 0 : glm::determinant(glm::mat3(it.model)) < 0.f ? GL_CCW : GL_CW;
        // Meshes front clockwise by default; a scale of (-1, 1, 1) has determinant -1 and asks for
        // GL_CCW. Cull state is sent only when it differs from the last draw's.
        if (want != cull) {
            if (want == 0) {
                glDisable(GL_CULL_FACE);
            } else {
                // From unknown or off, culling must be switched on; between the two windings only
                // the front face changes.
                if (cull <= 0) {
                    glEnable(GL_CULL_FACE);
                    glCullFace(GL_BACK);
                }
                glFrontFace(static_cast<GLenum>(want));
            }
            cull = want;
        }
        glBindVertexArray(it.gpu->vao);
        glDrawElements(GL_TRIANGLES, it.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++m_stats.drawCalls;
        ++m_stats.meshes;
        m_stats.triangles += it.gpu->indexCount / 3;
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // A software rasterizer bins a scene's triangles on this thread and shades them on its own ones
    // once the scene is flushed: handed over in parts, the shading of one part runs while the next
    // is binned.
    int sinceFlush = 0;
    for (const Item& it : opaque) {
        draw(it);
        sinceFlush += it.gpu->indexCount / 3;
        // With flushTriangles at 4000 and meshes of 1500 triangles, the sum reaches 4500 at the
        // third mesh and is flushed there. At 0 the test never passes.
        if (m_quality.flushTriangles > 0 && sinceFlush >= m_quality.flushTriangles) {
            glFlush();
            sinceFlush = 0;
        }
    }
    // Back to GL's default winding with culling off, for the sky and the flat geometry. `cull` has
    // to say so too, or the blended draws could skip turning it on.
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    cull = 0;
    // The sky where nothing opaque stands.
    DrawSky(viewProj, eye);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces test depth but do not write it, or a pane would hide the lines, sprites and
    // particles drawn later behind it.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LESS);
    // DrawSky may have changed the program, so the remembered one no longer counts; this also
    // makes the material be sent again.
    bound = nullptr;
    for (const Item& it : blended) draw(it);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);

    // Lines and sprites: blended, depth-tested, not writing depth.
    FlatBegin(viewProj);
    std::vector<LineVertex> strip;
    for (LineRenderer* lr : rt.FindObjectsOfType<LineRenderer>()) {
        if (!lr->Enabled()) continue;
        lr->BuildStrip(eye, strip);
        // Fewer than two points leave no segment to draw.
        if (strip.size() < 4) continue;
        glm::vec4 tint = lr->m_material ? lr->m_material->m_color : glm::vec4(1.f);
        const Texture* tex = lr->m_material ? lr->m_material->m_texture.get() : nullptr;
        std::vector<FlatVertex> verts;
        verts.reserve(strip.size());
        for (const LineVertex& v : strip) {
            glm::vec4 c = v.color * tint;
            verts.push_back({v.position.x, v.position.y, v.position.z, v.u, v.v, c.r, c.g, c.b, c.a});
        }
        std::vector<uint32_t> idx;
        // Turns the strip into separate triangles, so that lines fit the flat batch. Three points
        // give 6 vertices: i = 0 yields 0,1,3 and 0,3,2, and i = 2 the same two shifted by 2.
        for (uint32_t i = 0; i + 3 < verts.size(); i += 2) idx.insert(idx.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
        FlatPush(verts.data(), verts.size(), idx.data(), idx.size(), TextureId(tex));
    }
    std::vector<SpriteRenderer*> sprites;
    for (SpriteRenderer* sr : rt.FindObjectsOfType<SpriteRenderer>())
        if (sr->Enabled()) sprites.push_back(sr);
    // m_sortingOrder decides first; only sprites of equal order are drawn far to near.
    std::stable_sort(sprites.begin(), sprites.end(), [&](SpriteRenderer* a, SpriteRenderer* b) {
        if (a->m_sortingOrder != b->m_sortingOrder) return a->m_sortingOrder < b->m_sortingOrder;
        return glm::distance(eye, a->GetTransform().Position()) > glm::distance(eye, b->GetTransform().Position());
    });
    for (SpriteRenderer* sr : sprites) {
        glm::vec3 corners[4];
        sr->LocalCorners(corners);
        glm::vec4 uv = sr->m_sprite ? sr->m_sprite->UV() : glm::vec4(0, 0, 1, 1);
        // uv.x and uv.z are opposite edges of the picture, as are uv.y and uv.w: swapping a pair
        // mirrors it and leaves the corners where they are.
        if (sr->m_flipX) std::swap(uv.x, uv.z);
        if (sr->m_flipY) std::swap(uv.y, uv.w);
        const float us[4] = {uv.x, uv.z, uv.z, uv.x}, vs[4] = {uv.y, uv.y, uv.w, uv.w};
        FlatVertex verts[4];
        const glm::vec4& c = sr->m_color;
        for (int i = 0; i < 4; ++i) {
            glm::vec3 w = sr->GetTransform().TransformPoint(corners[i]);
            verts[i] = {w.x, w.y, w.z, us[i], vs[i], c.r, c.g, c.b, c.a};
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2, for corners given in order
        // round the quad.
        const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
        FlatPush(verts, 4, idx, 6, TextureId(sr->m_sprite && sr->m_sprite->texture ? sr->m_sprite->texture.get() : nullptr));
    }
    // Sends the sprites before DrawParticles changes the blend function. The matrix from FlatBegin
    // stays in the flat program, and the particles use it too.
    FlatFlush();
    DrawParticles(rt, cam, eye);
    // glClear writes depth only through an open mask, so the next camera would otherwise keep
    // stale depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

// ------------------------------------------------------------------ after the scene

namespace {
// Storage without pixels for a render target. Linear filtering serves the scaled bloom passes, and
// clamping keeps samples at the border from wrapping to the far side.
GLuint ColorTexture(glm::ivec2 size) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetTextureParams(FilterMode::Bilinear, WrapMode::Clamp);
    return t;
}
// The sample count must match the colour attachment's, or the framebuffer is incomplete. 0 and 1
// both mean plain storage.
GLuint DepthBuffer(glm::ivec2 size, int samples) {
    GLuint d = 0;
    glGenRenderbuffers(1, &d);
    glBindRenderbuffer(GL_RENDERBUFFER, d);
    if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    return d;
}
// Asks about the framebuffer bound at the moment, so it must follow the attachments.
bool Complete() { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }
}  // namespace

// The reset at the end clears names and sizes together, so nothing is deleted twice and the next
// SceneTargets call builds anew.
void Renderer::ReleaseSceneTargets() {
    for (Level& l : m_scene.bloom) {
        if (l.fbo) glDeleteFramebuffers(1, &l.fbo);
        if (l.texture) glDeleteTextures(1, &l.texture);
    }
    if (m_scene.fbo) glDeleteFramebuffers(1, &m_scene.fbo);
    if (m_scene.msFbo) glDeleteFramebuffers(1, &m_scene.msFbo);
    if (m_scene.color) glDeleteTextures(1, &m_scene.color);
    const GLuint rbs[] = {m_scene.depth, m_scene.msColor, m_scene.msDepth};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    m_scene = Scene{};
}

// Makes the targets for this size and quality ready and returns whether they are usable. They are
// kept between frames and rebuilt only when size, samples or bloom layout change.
bool Renderer::SceneTargets(glm::ivec2 size) {
    // Below 0 means not asked yet; the limit is fixed for a context.
    if (m_maxSamples < 0) glGetIntegerv(GL_MAX_SAMPLES, &m_maxSamples);
    const int maxSamples = m_maxSamples;
    const int samples = std::min(m_quality.msaaSamples > 1 ? m_quality.msaaSamples : 0, static_cast<int>(maxSamples));
    const int downscale = m_quality.bloomDownscale >= 4 ? 4 : 2;
    const int levels = std::clamp(m_quality.bloomLevels, 1, 6);
    // A failed setup is remembered as well: the same request returns false at once, without
    // building and logging again each frame.
    if (m_scene.size == size && m_scene.samples == samples && m_scene.bloomDownscale == downscale && m_scene.bloomLevels == levels)
        return m_scene.ok;
    ReleaseSceneTargets();
    // Recorded before building, since this is what the test above compares.
    m_scene.size = size;
    m_scene.samples = samples;
    m_scene.bloomDownscale = downscale;
    m_scene.bloomLevels = levels;

    m_scene.color = ColorTexture(size);
    glGenFramebuffers(1, &m_scene.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_scene.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_scene.color, 0);
    // With multisampling this framebuffer only receives the resolved colour, and the depth buffer
    // belongs to the multisampled one.
    if (samples <= 1) {
        m_scene.depth = DepthBuffer(size, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_scene.depth);
    }
    m_scene.ok = Complete();
    if (m_scene.ok && samples > 1) {
        glGenFramebuffers(1, &m_scene.msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_scene.msFbo);
        glGenRenderbuffers(1, &m_scene.msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, m_scene.msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_scene.msColor);
        m_scene.msDepth = DepthBuffer(size, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_scene.msDepth);
        m_scene.ok = Complete();
    }
    // Bloom's levels: half or quarter size, then halving, down to a few texels across.
    glm::ivec2 level = size / downscale;
    // 1280 x 720 at downscale 2 with five levels gives 640 x 360, 320 x 180, 160 x 90, 80 x 45 and
    // 40 x 22. A side under 4 ends the chain early, and a very small picture gets no level at all,
    // which FinishScene takes as no bloom.
    for (int i = 0; m_scene.ok && i < levels && level.x >= 4 && level.y >= 4; ++i, level /= 2) {
        Level l;
        l.size = level;
        l.texture = ColorTexture(level);
        glGenFramebuffers(1, &l.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, l.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, l.texture, 0);
        m_scene.ok = Complete();
        // Added even when incomplete, so that ReleaseSceneTargets finds and deletes it.
        m_scene.bloom.push_back(l);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!m_scene.ok) Log::Error("the renderer's scene targets are incomplete: drawing without post passes");
    return m_scene.ok;
}

// Leaves the glow in level 0 of the chain, from where the composite takes it. The caller has bound
// the empty vertex array, chosen unit 0 and turned depth test and blending off, and the chain must
// have at least one level.
void Renderer::Bloom(glm::ivec2 size) {
    auto pass = [&](Program& p, const Level& into, GLuint source, glm::ivec2 sourceSize) {
        glBindFramebuffer(GL_FRAMEBUFFER, into.fbo);
        glViewport(0, 0, into.size.x, into.size.y);
        glBindTexture(GL_TEXTURE_2D, source);
        // The step between texels of the picture being read, not of the one written.
        glUniform2f(p.Loc("uSourceTexel"), 1.f / static_cast<float>(sourceSize.x), 1.f / static_cast<float>(sourceSize.y));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++m_stats.drawCalls;
    };
    const std::vector<Level>& levels = m_scene.bloom;
    glUseProgram(m_bloomBright->id);
    glUniform1i(m_bloomBright->Loc("uSource"), 0);
    glUniform1f(m_bloomBright->Loc("uThreshold"), m_quality.bloomThreshold);
    pass(*m_bloomBright, levels[0], m_scene.color, size);
    glUseProgram(m_bloomBlur->id);
    glUniform1i(m_bloomBlur->Loc("uSource"), 0);
    glUniform1f(m_bloomBlur->Loc("uScale"), 1.f);
    // Down the chain: each level is drawn from the next larger one, so the same blur reaches about
    // twice as far in the picture at each step.
    for (size_t i = 1; i < levels.size(); ++i) pass(*m_bloomBlur, levels[i], levels[i - 1].texture, levels[i - 1].size);
    // Back up, each level added onto the one above it: wide and narrow blur together.
    glEnable(GL_BLEND);
    // Pure addition, so a level keeps its own content. With three levels, 2 is added onto 1 and
    // the sum onto 0; a single level skips both loops.
    glBlendFunc(GL_ONE, GL_ONE);
    for (size_t i = levels.size() - 1; i > 0; --i) pass(*m_bloomBlur, levels[i - 1], levels[i].texture, levels[i].size);
    glDisable(GL_BLEND);
}

// Resolves the samples, runs the bloom and writes the composite into `framebuffer`. Called only
// when the scene went into the renderer's own targets.
void Renderer::FinishScene(Runtime& rt, glm::ivec2 size, unsigned framebuffer) {
    glDisable(GL_SCISSOR_TEST);
    if (m_scene.msFbo) {
        // Resolved straight into the caller's framebuffer when nothing follows.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_scene.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_quality.PostPasses() ? m_scene.fbo : framebuffer);
        // A multisampled blit needs equal rectangles. Only colour is copied, as the passes ahead
        // run without a depth test.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (!m_quality.PostPasses()) return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_emptyVao);
    glActiveTexture(GL_TEXTURE0);
    // Bloom writes to level 0 unasked, so an empty chain has to be ruled out here.
    const bool bloom = m_quality.bloom && !m_scene.bloom.empty() && m_quality.bloomStrength > 0.f;
    if (bloom) Bloom(size);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    // The shimmer's size follows the picture's, so every resolution sees the same wobble.
    const float hazePixels = m_quality.haze ? m_hazeStrength * 3.f * static_cast<float>(size.y) / 960.f : 0.f;
    const unsigned passes = (m_quality.fxaa ? P_FXAA : 0u) | (bloom ? P_BLOOM : 0u);
    // Without bloom, unit 1 gets the white texel and the strength sent below is 0.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloom ? m_scene.bloom[0].texture : m_white);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_scene.color);
    auto composite = [&](unsigned variant) {
        Program* p = CompositeProgram(variant);
        // The program did not build, which is already logged: this pass draws nothing.
        if (!p) return;
        glUseProgram(p->id);
        glUniform2f(p->Loc("uTexel"), 1.f / static_cast<float>(size.x), 1.f / static_cast<float>(size.y));
        // The chain sums its levels; the strength is of their mean.
        glUniform1f(p->Loc("uBloomStrength"), bloom ? m_quality.bloomStrength / static_cast<float>(m_scene.bloom.size()) : 0.f);
        // Measured in pixels: full strength at a height of 1080 is 3 * 1080 / 960 = 3.375.
        glUniform1f(p->Loc("uHazeStrength"), hazePixels);
        glUniform4fv(p->Loc("uHaze"), 1, glm::value_ptr(m_hazeArea));
        // Wrapped at 1000 while still a double, because a float loses the fine steps of a long
        // running time.
        glUniform1f(p->Loc("uTime"), static_cast<float>(std::fmod(rt.GetTime().time, 1000.0)));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++m_stats.drawCalls;
    };
    // The first pass covers the whole picture with the variant that has no haze in it.
    composite(passes);
    if (hazePixels > 0.f) {
        // Again over the ellipse's rectangle alone, bent: outside the ellipse the lookup stays put.
        const glm::vec2 centre(m_hazeArea.x, m_hazeArea.y), radii(m_hazeArea.z, m_hazeArea.w);
        const glm::vec2 pad = glm::vec2(1.f) / glm::vec2(size);
        // In pixels, cut to the picture. With centre 0.5 and radii 0.1 and 0.2 in 1000 x 500, the
        // rectangle runs from about (399, 149) to (601, 351), one pixel of margin included.
        const glm::ivec2 lo = glm::max(glm::ivec2(glm::floor((centre - radii - pad) * glm::vec2(size))), glm::ivec2(0));
        const glm::ivec2 hi = glm::min(glm::ivec2(glm::ceil((centre + radii + pad) * glm::vec2(size))), size);
        // Off screen the cut rectangle is empty or inverted, and a negative scissor size is a GL
        // error.
        if (hi.x > lo.x && hi.y > lo.y) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
            // Blending is off, so these pixels replace those of the first composite.
            composite(passes | P_HAZE);
            glDisable(GL_SCISSOR_TEST);
        }
    }
    // The next frame's depth clear needs the mask open.
    glDepthMask(GL_TRUE);
}

// The sun's view as a box around `focus`: m_shadowExtent to each side, seen from three extents
// back with a depth of six, so the focus sits in the middle. An extent of 10 covers 20 x 20 units,
// 60 deep.
glm::mat4 Renderer::ShadowViewProj(const glm::vec3& lightDir, const glm::vec3& focus) const {
    const glm::vec3 dir = glm::normalize(lightDir);
    // lookAt breaks down when the view runs along its up vector, so a nearly vertical sun takes z
    // as up.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float r = m_shadowExtent;
    const glm::mat4 view = glm::lookAt(focus - dir * (r * 3.f), focus, up);
    return glm::ortho(-r, r, -r, r, 0.f, r * 6.f) * view;
}

// Draws the casters' depth as the sun sees it into m_shadowDepth. Framebuffer, viewport, scissor
// and culling are left changed, and DrawCamera sets them again.
void Renderer::RenderShadowMap(const std::vector<std::pair<GpuMesh*, glm::mat4>>& casters, const glm::mat4& viewProj) {
    // Storage is allocated again only when the quality's map size changed; the framebuffer and
    // texture names are reused.
    if (!m_shadowFbo || m_shadowDepthSize != m_quality.shadowMapSize) {
        if (!m_shadowFbo) glGenFramebuffers(1, &m_shadowFbo);
        if (!m_shadowDepth) glGenTextures(1, &m_shadowDepth);
        glBindTexture(GL_TEXTURE_2D, m_shadowDepth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m_quality.shadowMapSize, m_quality.shadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Compared in the sampler and filtered: the lookup blends the four nearest comparisons.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowDepth, 0);
        // Depth alone: there is no colour attachment to draw to or read from.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        m_shadowDepthSize = m_quality.shadowMapSize;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    // A camera's scissor would cut both the clear and the casters.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m_quality.shadowMapSize, m_quality.shadowMapSize);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides cast, so winding and mirroring scales need no care here.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the sun, more on slanted triangles, so that a lit surface
    // does not shade itself through rounding.
    glPolygonOffset(1.5f, 3.f);
    glUseProgram(m_shadow->id);
    glUniformMatrix4fv(m_shadow->Loc("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    for (const auto& [gpu, model] : casters) {
        glUniformMatrix4fv(m_shadow->Loc("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        glBindVertexArray(gpu->vao);
        glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++m_stats.drawCalls;
        ++m_stats.shadowCasters;
    }
    // Left on, it would shift the scene's depths too.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Alpha-blended systems far to near, then additive ones (order does not matter when adding light).
void Renderer::DrawParticles(Runtime& rt, Camera& cam, const glm::vec3& eye) {
    std::vector<std::pair<float, ParticleSystem*>> alpha, additive;
    for (ParticleSystem* ps : rt.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->Enabled() || ps->Particles().empty()) continue;
        const float d = glm::distance(eye, ps->GetTransform().Position());
        (ps->m_blend == ParticleBlend::Additive ? additive : alpha).emplace_back(d, ps);
    }
    if (alpha.empty() && additive.empty()) return;
    // Whole systems are ordered, by the distance of their origins; two that overlap are not
    // interleaved.
    std::stable_sort(alpha.begin(), alpha.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const glm::vec3 right = cam.GetTransform().Right(), up = cam.GetTransform().Up();
    // Shared by all systems of the call, so their memory is reused.
    std::vector<ParticleVertex> quads;
    std::vector<uint32_t> idx;
    std::vector<FlatVertex> verts;
    auto draw = [&](ParticleSystem& ps) {
        quads.clear();
        idx.clear();
        ps.BuildQuads(eye, right, up, quads, idx);
        verts.clear();
        for (const ParticleVertex& v : quads)
            verts.push_back({v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
        const Texture* tex = ps.m_texture ? ps.m_texture.get() : ParticleSystem::SoftSpot().get();
        FlatPush(verts.data(), verts.size(), idx.data(), idx.size(), TextureId(tex));
    };
    for (auto& [d, ps] : alpha) draw(*ps);
    // A queued batch is drawn with the blend function set at flush time, so the alpha systems go
    // out before it changes.
    FlatFlush();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (auto& [d, ps] : additive) draw(*ps);
    FlatFlush();
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// ------------------------------------------------------------------ flat batches

void Renderer::FlatBegin(const glm::mat4& mvp) {
    // What is queued belongs to the old matrix.
    FlatFlush();
    glUseProgram(m_flat->id);
    glUniformMatrix4fv(m_flat->Loc("uMvp"), 1, GL_FALSE, glm::value_ptr(mvp));
    glUniform1i(m_flat->Loc("uTex"), 0);
}

// Appends indexed geometry to the pending batch; the drawing happens in FlatFlush. Another
// texture, or a batch that would pass 65536 vertices, flushes first, so the order of drawing is
// kept. A single push above that size still goes in whole.
void Renderer::FlatPush(const FlatVertex* v, size_t nv, const uint32_t* idx, size_t ni, unsigned texture) {
    if (texture != m_flatTexture || m_flatVerts.size() + nv > 65536) FlatFlush();
    // After the flush, which still has to draw with the old texture.
    m_flatTexture = texture;
    auto base = static_cast<uint32_t>(m_flatVerts.size());
    m_flatVerts.insert(m_flatVerts.end(), v, v + nv);
    // Indices are relative to their push: with 4 vertices queued, 0,1,2,0,2,3 becomes 4,5,6,4,6,7.
    for (size_t i = 0; i < ni; ++i) m_flatIdx.push_back(base + idx[i]);
}

// Draws the batch with the blend, scissor and depth state of this moment and empties it, so
// whoever changes one of those calls this first.
void Renderer::FlatFlush() {
    if (m_flatIdx.empty()) {
        m_flatVerts.clear();
        return;
    }
    // Program, vertex array and texture may have changed since the push, so all are bound again.
    glUseProgram(m_flat->id);
    glBindVertexArray(m_flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_flatVbo);
    // New storage on each flush lets the driver avoid waiting for a draw that still reads the old
    // one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_flatVerts.size() * sizeof(FlatVertex)), m_flatVerts.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_flatEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_flatIdx.size() * sizeof(uint32_t)), m_flatIdx.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_flatTexture ? m_flatTexture : m_white);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_flatIdx.size()), GL_UNSIGNED_INT, nullptr);
    ++m_stats.drawCalls;
    m_stats.triangles += static_cast<int>(m_flatIdx.size() / 3);
    m_flatVerts.clear();
    m_flatIdx.clear();
}

// ------------------------------------------------------------------ 2D

void Renderer::DrawQuad(const glm::vec2 c[4], glm::vec4 uv, glm::vec4 color, const Texture* texture) {
    // m_alphaScale fades 2D drawing as a whole; a quad that ends at 0 or below is not queued.
    color.a *= m_alphaScale;
    if (color.a <= 0.f) return;
    // uv is (u0, v0, u1, v1), handed out in the corner order of DrawRect: bottom left, bottom
    // right, top right, top left.
    const float us[4] = {uv.x, uv.z, uv.z, uv.x}, vs[4] = {uv.y, uv.y, uv.w, uv.w};
    FlatVertex verts[4];
    for (int i = 0; i < 4; ++i) verts[i] = {c[i].x, c[i].y, 0.f, us[i], vs[i], color.r, color.g, color.b, color.a};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    FlatPush(verts, 4, idx, 6, TextureId(texture));
}

void Renderer::DrawRect(glm::vec2 min, glm::vec2 max, glm::vec4 color, const Texture* texture, glm::vec4 uv) {
    const glm::vec2 c[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    DrawQuad(c, uv, color, texture);
}

glm::vec2 Renderer::DrawTextLine(const std::string& utf8, glm::vec2 topLeft, int pixelSize, bool bold, glm::vec4 color,
                                  bool italic) {
    return DrawTextLine(utf8, topLeft, pixelSize, bold, color, italic, 0.f, {});
}

// `topLeft` is the upper left corner with y up, and `degrees` turns the line counter-clockwise
// round `pivot`. Returns the line's unturned size in pixels, for invisible text too, so callers
// can lay out from it.
glm::vec2 Renderer::DrawTextLine(const std::string& utf8, glm::vec2 topLeft, int pixelSize, bool bold, glm::vec4 color,
                                  bool italic, float degrees, glm::vec2 pivot, ui::FontFace face) {
    const TextEntry* t = Text(utf8, pixelSize, bold, italic, face);
    if (!t->texture) return t->size;
    color.a *= m_alphaScale;
    if (color.a <= 0.f) return t->size;
    // Upright text snaps to whole pixels so it stays sharp; turned text cannot.
    glm::vec2 min(topLeft.x, topLeft.y - t->size.y);
    // 10.4 becomes 10, for example, and each texel of the text then covers one pixel.
    if (degrees == 0.f) min = glm::round(min);
    const glm::vec2 max = min + t->size;
    glm::vec2 c[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    if (degrees != 0.f) {
        const float r = glm::radians(degrees), cs = std::cos(r), sn = std::sin(r);
        for (glm::vec2& p : c) {
            // Moved to the pivot, turned and moved back: at 90 degrees an offset of (1, 0) becomes
            // (0, 1).
            const glm::vec2 d = p - pivot;
            p = pivot + glm::vec2(cs * d.x - sn * d.y, sn * d.x + cs * d.y);
        }
    }
    // Text() flipped the rows to bottom first, so v = 0 is the lower edge.
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    FlatVertex verts[4];
    for (int i = 0; i < 4; ++i) verts[i] = {c[i].x, c[i].y, 0.f, us[i], vs[i], color.r, color.g, color.b, color.a};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    FlatPush(verts, 4, idx, 6, TextureId(t->texture.get()));
    return t->size;
}

// Wraps the text to the box's width and draws it line by line downwards. The height only places
// the text: lines beyond it are drawn as well.
void Renderer::DrawTextBox(const std::string& utf8, glm::vec2 min, glm::vec2 max, int pixelSize, bool bold,
                           glm::vec4 color, TextAlign align, bool verticalCenter) {
    TextRasterizer& tr = TextRasterizer::Shared();
    if (!tr.Available()) return;
    std::vector<std::string> lines = tr.Wrap(utf8, pixelSize, bold, max.x - min.x);
    float lineH = static_cast<float>(tr.LineHeight(pixelSize, bold));
    float total = lineH * static_cast<float>(lines.size());
    // Centred in a box from 0 to 100, two lines of 20 have a total of 40 and a top of (0 + 100 +
    // 40) / 2 = 70, so they fill 70 down to 30.
    float top = verticalCenter ? (min.y + max.y + total) * 0.5f : max.y;
    for (const std::string& line : lines) {
        float w = static_cast<float>(tr.Measure(line, pixelSize, bold).x);
        // Each line is aligned by itself: one 80 wide in a box from 0 to 200 starts at 60 when
        // centred.
        float x = align == TextAlign::Left ? min.x : align == TextAlign::Right ? max.x - w : (min.x + max.x - w) * 0.5f;
        DrawTextLine(line, {x, top}, pixelSize, bold, color);
        top -= lineH;
    }
}

// Limits drawing to a rectangle in pixels from the bottom left until ClearClip or the next
// SetClip. Clips do not nest: the newest replaces the last.
void Renderer::SetClip(glm::vec2 min, glm::vec2 max) {
    // Queued geometry was meant for the old clip.
    FlatFlush();
    if (max.x <= min.x || max.y <= min.y) {
        ClearClip();
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(min.x), static_cast<GLint>(min.y), static_cast<GLsizei>(max.x - min.x),
              static_cast<GLsizei>(max.y - min.y));
    m_clip = true;
}

void Renderer::ClearClip() {
    // Without a clip the batch is left to grow; flushing here would cost a draw call.
    if (!m_clip) return;
    FlatFlush();
    glDisable(GL_SCISSOR_TEST);
    m_clip = false;
}

void Renderer::DrawOverlay(Runtime& rt, glm::ivec2 size) {
    char line[160];
    std::vector<std::string> lines;
    float ms = m_stats.frameMs;
    // 16.67 ms gives 60 fps; a frame time of 0 prints 0 instead of being divided by.
    std::snprintf(line, sizeof line, "%.2f ms  %.0f fps", ms, ms > 0.f ? 1000.f / ms : 0.f);
    lines.emplace_back(line);
    // Flat geometry still queued is not counted yet, nor is the overlay itself.
    std::snprintf(line, sizeof line, "draw calls %d  meshes %d  triangles %d", m_stats.drawCalls, m_stats.meshes, m_stats.triangles);
    lines.emplace_back(line);
    std::snprintf(line, sizeof line, "objects %zu  frame %lld", rt.ObjectCount(), static_cast<long long>(rt.GetTime().frameCount));
    lines.emplace_back(line);
    if (m_statusText) lines.push_back(m_statusText());
    // A sixtieth of the height but at least 12: 1080 gives 18.
    int px = std::max(12, size.y / 60);
    float lh = static_cast<float>(TextRasterizer::Shared().LineHeight(px, false));
    float pad = px * 0.5f;
    float top = static_cast<float>(size.y) - pad;
    float width = 0.f;
    // The panel fits the widest line, measured at the size and style it is drawn with.
    for (auto& l : lines) width = std::max(width, static_cast<float>(TextRasterizer::Shared().Measure(l, px, false).x));
    // From the top edge of the picture down to one pad under the last line. Queued before the
    // text, so it lies behind it.
    DrawRect({0.f, top - lh * lines.size() - pad}, {width + pad * 3, static_cast<float>(size.y)}, {0.f, 0.f, 0.f, 0.55f});
    for (auto& l : lines) {
        DrawTextLine(l, {pad, top}, px, false, {0.85f, 1.f, 0.6f, 1.f});
        top -= lh;
    }
}

// ------------------------------------------------------------------ readback

void Renderer::ReadPixels(glm::ivec2 size, ImageData& out) {
    // Reads from the framebuffer bound for reading, which must be single-sampled, as
    // RenderTarget::Read arranges.
    out.width = size.x, out.height = size.y;
    // The width is widened first, so the whole product is computed in size_t.
    out.rgba.resize(static_cast<size_t>(size.x) * size.y * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL delivers the bottom row first, while the picture handed out starts with the top one.
    FlipRows(out);
}

}  // namespace engine
