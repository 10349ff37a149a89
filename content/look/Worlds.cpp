/*
 * Surrounds a level with a sun, a sky, a ground and props, all taken from a table of themes.
 * BuildWorld creates the sun and sky objects in the first theme's colours; DressWorld later finds
 * them through Light::Main and SkyGradient::Main, retints them, and builds the ground and props
 * under the level's parent. The props come from small builder functions that roll sizes and
 * colours from a Dice and pass their parts to a Batch, which merges the unlit-free, non-glowing
 * ones and turns them into objects in Build. The dressed theme's name is kept in the SunsetSky
 * beside the sky, where CurrentWorldTheme reads it back.
 */
#include "content/look/Worlds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "content/look/Shapes.h"
#include "content/look/Textures.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkyGradient.h"
#include "game/flow/SunsetSky.h"

namespace content {
namespace {

using engine::Material;
using engine::Runtime;
using engine::SceneObject;
using engine::Transform;

// Maps 0..255 channels to 0..1 with full alpha, without clamping: Rgb(196, 150, 98) gives about
// (0.77, 0.59, 0.38, 1).
glm::vec4 Rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1.f}; }

// Each call makes a new material, even for equal arguments. That costs no extra draws for merged
// props, because Batch groups by the material's values and not by its identity.
std::shared_ptr<Material> Paint(glm::vec4 color, float smoothness = 0.1f, std::shared_ptr<engine::Texture> texture = nullptr) {
    auto m = Material::Create(color);
    m->SetFloat(Material::SMOOTHNESS, smoothness);
    m->m_texture = std::move(texture);
    return m;
}

// The same numbers on every run, so a level looks the same every time it is played.
struct Dice {
    // The seed, and then the whole memory of the sequence: an extra roll anywhere shifts every
    // later one, so adding one to a prop builder rearranges the props placed after it.
    uint32_t state;
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, which is well defined and part of the generator.
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, so the result is at least 0 and
        // stays below 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    // Truncates to an index from 0 to count - 1: a roll of 0.7 with count 4 gives 2.8, so 2. The
    // count must be at least 1, since 0 would return -1.
    int Pick(int count) { return std::min(count - 1, static_cast<int>(Next() * static_cast<float>(count))); }
};

// The props of a world, gathered into one mesh per kind of surface and stretch of the track (the
// colours ride in the vertices), so a few hundred parts cost a few dozen draws, and the renderer can
// leave out the stretches behind the camera and outside the sun's shadow map. Glowing parts stay
// objects of their own.
class Batch {
public:
    // Keeps a reference and a bare pointer, so the runtime and the parent must outlive the batch's
    // last Build.
    Batch(Runtime& rt, Transform* parent) : m_rt(rt), m_parent(parent) {}

    // Where the next parts go: a prop's place and turn.
    void Place(glm::vec3 position, float yaw) {
        // The turn is applied first and the move second, so a prop spins about its own origin and
        // not about the parent's.
        m_base = glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(engine::EulerToQuat({0.f, yaw, 0.f}));
        // Rounds down instead of towards zero, so that z = -5 falls in stretch -1 and z = 5 in
        // stretch 0; a plain cast would put both in 0 and make that stretch twice as long. A prop
        // belongs wholly to the stretch of its origin, even where its parts reach over the border.
        m_stretch = static_cast<int>(std::floor(position.z / STRETCH));
    }

    // Takes one part in the space of the prop set by the last Place. Its vertices are copied into
    // the batch, so the mesh can be dropped afterwards, except for a glowing or unlit part, whose
    // own object is given the mesh and material themselves.
    void Add(const std::shared_ptr<engine::Mesh>& mesh, const std::shared_ptr<Material>& material, glm::vec3 position,
             glm::vec3 euler = {0, 0, 0}) {
        const glm::mat4 m = m_base * glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(engine::EulerToQuat(euler));
        // A merged material carries over just texture, smoothness and rim, so emission or an unlit
        // look would be lost in a batch.
        if (material->m_emission != glm::vec4(0.f) || !material->m_lit) {
            SceneObject* o = m_rt.CreateObject("Glow", m_parent);
            o->GetTransform().SetLocalPosition(glm::vec3(m[3]));
            // Reading a quaternion out of the matrix works because it is built from moves and
            // turns alone; a scale in it would spoil the result.
            o->GetTransform().SetLocalRotation(glm::quat_cast(glm::mat3(m)));
            o->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
            o->AddComponent<engine::MeshRenderer>(material);
            return;
        }
        // Colour and texture scale are left out of the key since both are baked into the vertices
        // below. Differently coloured drums, for instance, can share one mesh.
        const Key key{m_stretch, material->m_texture.get(), material->GetFloat(Material::SMOOTHNESS, 0.35f),
                      material->GetFloat(Material::RIM, 0.25f)};
        // Looking up a new key inserts a pair of null pointers, which is how the first part of a
        // batch is recognised.
        auto& [merged, look] = m_batches[key];
        if (!merged) {
            merged = std::make_shared<engine::Mesh>();
            merged->m_name = "Props";
            // White, so the vertex colours alone decide the tint.
            look = Material::Create(glm::vec4(1.f));
            // Also keeps the texture alive for as long as the key holds its bare address.
            look->m_texture = material->m_texture;
            look->SetFloat(Material::SMOOTHNESS, key.smoothness);
            look->SetFloat(Material::RIM, key.rim);
        }
        // The inverse transpose keeps normals perpendicular under any scale. With today's moves
        // and turns it equals the rotation itself.
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(m)));
        // Taken before the new vertices are appended, to shift the part's indices: with 24
        // vertices already merged, its index 3 becomes 27.
        const uint32_t base = static_cast<uint32_t>(merged->m_positions.size());
        for (size_t i = 0; i < mesh->m_positions.size(); ++i) {
            merged->m_positions.push_back(glm::vec3(m * glm::vec4(mesh->m_positions[i], 1.f)));
            // A mesh without normals, or with too few, gets ones pointing straight up, so the
            // merged arrays stay equally long.
            merged->m_normals.push_back(i < mesh->m_normals.size() ? glm::normalize(normals * mesh->m_normals[i]) : glm::vec3(0, 1, 0));
            // The part's own repeat count goes into the coordinates here, because parts with
            // different scales may share the merged material.
            merged->m_uvs.push_back(i < mesh->m_uvs.size() ? mesh->m_uvs[i] * material->m_textureScale : glm::vec2(0.f));
            merged->m_colors.push_back(material->m_color * (i < mesh->m_colors.size() ? mesh->m_colors[i] : glm::vec4(1.f)));
        }
        for (uint32_t index : mesh->m_triangles) merged->m_triangles.push_back(base + index);
    }

    // Makes one object per kind of surface under the parent.
    void Build() {
        // Bounds are worked out once here, after the last vertex is in. Until Build runs, merged
        // parts have no object in the scene.
        for (auto& [key, batch] : m_batches) {
            batch.first->RecalculateBounds();
            SceneObject* o = m_rt.CreateObject("Props", m_parent);
            o->AddComponent<engine::MeshFilter>()->SetSharedMesh(batch.first);
            o->AddComponent<engine::MeshRenderer>(batch.second);
        }
        // The objects hold the meshes from here on; emptying the map keeps a second Build from
        // making them again.
        m_batches.clear();
    }

private:
    static constexpr float STRETCH = 12.f;  // metres of track per batch
    struct Key {
        int stretch;
        const engine::Texture* texture;
        float smoothness, rim;
        // Compares the floats exactly, so smoothness 0.1 and 0.11 make separate batches. Textures
        // are ordered by address, which affects just the order in which the objects are made.
        bool operator<(const Key& o) const {
            return std::tie(stretch, texture, smoothness, rim) < std::tie(o.stretch, o.texture, o.smoothness, o.rim);
        }
    };
    Runtime& m_rt;
    Transform* m_parent;
    // Identity until the first Place, so parts added before it would land at the parent's origin
    // in stretch 0.
    glm::mat4 m_base{1.f};
    int m_stretch = 0;
    std::map<Key, std::pair<std::shared_ptr<engine::Mesh>, std::shared_ptr<Material>>> m_batches;
};

// One prop built around the origin of `at`, standing on the ground.
using PropBuilder = std::function<void(Batch&, Dice&)>;

// --- workshop: crates, drums, stacked lumber, shelving, lamps

void Crate(Batch& b, Dice& d) {
    // The side length; boxes are centred on their position, so half of it lifts the crate onto the
    // ground.
    const float s = d.Range(0.6f, 1.f);
    auto wood = Paint(Rgb(196, 150, 98), 0.1f, textures::WoodGrain());
    auto slat = Paint(Rgb(150, 106, 66), 0.1f, textures::WoodGrain());
    b.Add(engine::shapes::Box(glm::vec3(s)), wood, {0.f, s * 0.5f, 0.f});
    // The slats are 2% wider than the crate, so their faces stand out from its sides instead of
    // sharing a plane and flickering.
    for (float y : {0.08f, 0.92f})
        b.Add(engine::shapes::Box({s * 1.02f, s * 0.1f, s * 1.02f}), slat, {0.f, s * y, 0.f});
    // Half the crates carry a smaller one. Its centre at 1.35 s is the lower crate's top, s, plus
    // half of its own 0.7 s side.
    if (d.Next() < 0.5f)
        b.Add(engine::shapes::Box(glm::vec3(s * 0.7f)), wood, {0.05f, s * 1.35f, -0.04f}, {0.f, d.Range(-25.f, 25.f), 0.f});
}

void Drum(Batch& b, Dice& d) {
    static const glm::vec4 colours[] = {Rgb(40, 92, 170), Rgb(196, 58, 44), Rgb(226, 170, 40), Rgb(70, 120, 80)};
    auto body = Paint(colours[d.Pick(4)], 0.5f);
    auto rib = Paint(Rgb(70, 70, 78), 0.6f);
    // Round enough at the distance props stand from the camera; a software rasterizer pays for each
    // triangle on the thread that draws the frame, twice with the shadow map.
    b.Add(engine::shapes::Cylinder(0.3f, 0.9f, 14), body, {0.f, 0.45f, 0.f});
    // One centimetre wider than the body, so the ribs show. The last is centred on the body's top
    // edge and covers it like a lid.
    for (float y : {0.3f, 0.6f, 0.9f}) b.Add(engine::shapes::Cylinder(0.31f, 0.035f, 14), rib, {0.f, y, 0.f});
}

void Lumber(Batch& b, Dice& d) {
    auto wood = Paint(Rgb(222, 184, 130), 0.1f, textures::Planks());
    // Three to five boards, laid three to a layer: the fifth (i = 4) is the middle one of the
    // second layer, at x = 0 and y = 0.095.
    const int boards = 3 + d.Pick(3);
    for (int i = 0; i < boards; ++i)
        b.Add(engine::shapes::Box({0.22f, 0.06f, 2.4f}), wood,
              {0.24f * static_cast<float>(i % 3) - 0.24f, 0.03f + 0.065f * static_cast<float>(i / 3), 0.f}, {0.f, d.Range(-3.f, 3.f), 0.f});
}

void Shelving(Batch& b, Dice& d) {
    auto steel = Paint(Rgb(60, 84, 110), 0.5f);
    auto board = Paint(Rgb(180, 140, 96), 0.1f, textures::WoodGrain());
    auto box = Paint(Rgb(196, 156, 110), 0.05f, textures::Cardboard());
    for (float x : {-0.9f, 0.9f})
        for (float z : {-0.25f, 0.25f}) b.Add(engine::shapes::Box({0.05f, 2.2f, 0.05f}), steel, {x, 1.1f, z});
    // Boxes stand 0.6 apart and are at most 0.5 wide, so neighbours never touch, and at 0.45 high
    // they fit the 0.7 between boards. The 0.02 in their height is half the board's thickness.
    for (float y : {0.2f, 0.9f, 1.6f}) {
        b.Add(engine::shapes::Box({1.9f, 0.04f, 0.56f}), board, {0.f, y, 0.f});
        const int boxes = 1 + d.Pick(3);
        for (int i = 0; i < boxes; ++i) {
            const glm::vec3 s(d.Range(0.3f, 0.5f), d.Range(0.25f, 0.45f), d.Range(0.3f, 0.45f));
            b.Add(engine::shapes::Box(s), box, {-0.6f + 0.6f * static_cast<float>(i), y + 0.02f + s.y * 0.5f, 0.f});
        }
    }
}

void Lamp(Batch& b, Dice&) {
    b.Add(engine::shapes::Cylinder(0.035f, 2.6f, 10), Paint(Rgb(50, 50, 58), 0.5f), {0.f, 1.3f, 0.f});
    b.Add(Frustum(0.28f, 0.06f, 0.18f, 18), Paint(Rgb(40, 110, 90), 0.6f), {0.f, 2.62f, 0.f});
    auto bulb = Material::Create(Rgb(255, 226, 170), false);
    // Any emission other than zero makes Batch::Add keep the bulb as an object of its own.
    bulb->m_emission = glm::vec4(1.f, 0.8f, 0.5f, 1.f) * 0.5f;
    b.Add(engine::shapes::Sphere(0.08f, 12, 8), bulb, {0.f, 2.5f, 0.f});
}

// --- kitchen: counters, jars, bowls of fruit, stacks of plates, pots

void Counter(Batch& b, Dice& d) {
    static const glm::vec4 doors[] = {Rgb(120, 170, 160), Rgb(236, 228, 210), Rgb(70, 96, 130)};
    auto door = Paint(doors[d.Pick(3)], 0.3f);
    auto top = Paint(Rgb(232, 226, 216), 0.7f, textures::Concrete());
    auto handle = Paint(Rgb(200, 200, 210), 0.9f);
    b.Add(engine::shapes::Box({1.6f, 0.86f, 0.6f}), door, {0.f, 0.43f, 0.f});
    b.Add(engine::shapes::Box({1.68f, 0.05f, 0.66f}), top, {0.f, 0.885f, 0.f});
    // Each handle is one bar running right through the counter. At 0.68 deep against the body's
    // 0.6, it sticks out 4 cm at front and back.
    for (float x : {-0.4f, 0.4f}) b.Add(engine::shapes::Box({0.3f, 0.025f, 0.68f}), handle, {x, 0.75f, 0.f});
    // Something standing on it.
    auto jar = Paint(Rgb(170, 214, 226), 0.8f);
    // The worktop ends at 0.885 + 0.025 = 0.91, and the jar's centre is that plus half its height
    // of 0.26.
    b.Add(engine::shapes::Cylinder(0.09f, 0.26f, 16), jar, {-0.5f, 1.04f, 0.05f});
    b.Add(engine::shapes::Cylinder(0.095f, 0.03f, 16), Paint(Rgb(200, 60, 50), 0.5f), {-0.5f, 1.18f, 0.05f});
    b.Add(engine::shapes::Sphere(0.14f, 10, 6), Paint(Rgb(220, 220, 228), 0.9f), {0.4f, 1.03f, 0.f});
}

void FruitBowl(Batch& b, Dice& d) {
    b.Add(Frustum(0.16f, 0.3f, 0.16f, 16), Paint(Rgb(240, 236, 226), 0.6f), {0.f, 0.08f, 0.f});
    static const glm::vec4 fruit[] = {Rgb(220, 50, 40), Rgb(250, 160, 30), Rgb(150, 200, 60), Rgb(250, 220, 70)};
    for (int i = 0; i < 4; ++i) {
        // Steps of 1.7 radians, about 97 degrees, spread the four fruits around the bowl without
        // lining them up squarely.
        const float a = static_cast<float>(i) * 1.7f;
        b.Add(engine::shapes::Sphere(0.09f, 8, 5), Paint(fruit[d.Pick(4)], 0.5f),
              {std::cos(a) * 0.12f, 0.2f + 0.03f * static_cast<float>(i % 2), std::sin(a) * 0.12f});
    }
}

void Plates(Batch& b, Dice& d) {
    auto plate = Paint(Rgb(246, 246, 240), 0.7f);
    auto rim = Paint(Rgb(60, 100, 170), 0.7f);
    // Four to eight plates, 0.03 thick but 0.032 apart, so the faces of neighbours don't coincide.
    const int count = 4 + d.Pick(5);
    for (int i = 0; i < count; ++i)
        b.Add(engine::shapes::Cylinder(0.26f, 0.03f, 16), i % 2 ? rim : plate, {0.f, 0.015f + 0.032f * static_cast<float>(i), 0.f});
}

void Pot(Batch& b, Dice& d) {
    static const glm::vec4 enamel[] = {Rgb(210, 70, 50), Rgb(60, 110, 170), Rgb(230, 200, 80)};
    b.Add(engine::shapes::Cylinder(0.26f, 0.34f, 16), Paint(enamel[d.Pick(3)], 0.7f), {0.f, 0.17f, 0.f});
    b.Add(Frustum(0.27f, 0.06f, 0.08f, 16), Paint(Rgb(200, 200, 206), 0.9f), {0.f, 0.38f, 0.f});
    for (float x : {-0.3f, 0.3f}) b.Add(engine::shapes::Box({0.08f, 0.04f, 0.06f}), Paint(Rgb(40, 40, 44), 0.3f), {x, 0.28f, 0.f});
}

// --- forest at dusk: firs, round-topped trees, boulders, mushrooms, logs

void Fir(Batch& b, Dice& d) {
    const float s = d.Range(0.8f, 1.5f);
    b.Add(engine::shapes::Cylinder(0.1f * s, 0.9f * s, 10), Paint(Rgb(86, 60, 44)), {0.f, 0.45f * s, 0.f});
    const glm::vec4 green = Rgb(38 + d.Pick(20), 86 + d.Pick(30), 60 + d.Pick(16));
    auto needles = Paint(green, 0.05f);
    // Each tier is a cone that shrinks by a quarter of the first one's size: at s = 1 the third
    // has k = 0.5, a radius of 0.45 and a height of 0.6, and sits at y = 2.3.
    for (int i = 0; i < 3; ++i) {
        const float k = 1.f - 0.25f * static_cast<float>(i);
        b.Add(Frustum(0.9f * s * k, 0.f, 1.2f * s * k, 14), needles, {0.f, (0.8f + 0.75f * static_cast<float>(i)) * s, 0.f},
              {0.f, d.Range(0.f, 60.f), 0.f});
    }
}

void RoundTree(Batch& b, Dice& d) {
    const float s = d.Range(0.8f, 1.3f);
    b.Add(engine::shapes::Cylinder(0.12f * s, 1.6f * s, 10), Paint(Rgb(110, 84, 62)), {0.f, 0.8f * s, 0.f});
    auto leaves = Paint(Rgb(96 + d.Pick(40), 110 + d.Pick(30), 50), 0.05f);
    for (int i = 0; i < 3; ++i) {
        // About 120 degrees apart, so the three leaf balls ring the trunk while each sits 0.25 s
        // higher than the last.
        const float a = static_cast<float>(i) * 2.1f;
        b.Add(Stretched(*engine::shapes::Sphere(0.7f * s, 10, 7), {1.f, 0.8f, 1.f}), leaves,
              {std::cos(a) * 0.35f * s, (1.8f + 0.25f * static_cast<float>(i)) * s, std::sin(a) * 0.35f * s});
    }
}

void Boulder(Batch& b, Dice& d) {
    // Half sizes, since they stretch a sphere of radius 1. The centre goes at 0.6 of the half
    // height, which sinks the boulder's underside into the ground.
    const glm::vec3 s(d.Range(0.4f, 0.9f), d.Range(0.25f, 0.5f), d.Range(0.4f, 0.8f));
    b.Add(Stretched(*engine::shapes::Sphere(1.f, 9, 6), s), Paint(Rgb(112, 112, 118), 0.1f, textures::Concrete()),
          {0.f, s.y * 0.6f, 0.f}, {0.f, d.Range(0.f, 180.f), 0.f});
    // Moss on its top.
    b.Add(Stretched(*engine::shapes::Sphere(1.f, 9, 6), s * glm::vec3(0.8f, 0.5f, 0.8f)), Paint(Rgb(80, 110, 56)),
          {0.f, s.y * 0.95f, 0.f});
}

void Mushrooms(Batch& b, Dice& d) {
    auto stem = Paint(Rgb(236, 226, 200));
    auto cap = Paint(Rgb(200, 50, 40), 0.5f);
    for (int i = 0; i < 3; ++i) {
        const float s = d.Range(0.6f, 1.1f);
        const glm::vec3 p(d.Range(-0.25f, 0.25f), 0.f, d.Range(-0.25f, 0.25f));
        b.Add(engine::shapes::Cylinder(0.03f * s, 0.18f * s, 8), stem, p + glm::vec3(0.f, 0.09f * s, 0.f));
        b.Add(Frustum(0.11f * s, 0.02f * s, 0.07f * s, 14), cap, p + glm::vec3(0.f, 0.2f * s, 0.f));
    }
}

void Log(Batch& b, Dice& d) {
    const float length = d.Range(1.2f, 2.2f);
    // Tipped 90 degrees about x to lie down, with its centre raised by its radius of 0.2 so it
    // rests on the ground.
    b.Add(engine::shapes::Cylinder(0.2f, length, 14), Paint(Rgb(98, 70, 50), 0.05f, textures::WoodGrain()), {0.f, 0.2f, 0.f},
          {90.f, d.Range(-30.f, 30.f), 0.f});
}

// Filled by position in Themes, so a field added or moved here must be matched in every entry
// there.
struct Theme {
    const char* name;
    SunsetSky::Palette day, sunset;
    float skyExponent;
    glm::vec3 sunEuler;
    float sunIntensity, ambient;
    glm::vec4 ground;
    // A function and not a picture, so a theme's ground texture is asked for when that theme is
    // dressed and not when the table is built.
    std::shared_ptr<engine::Texture> (*groundTexture)();
    float groundTile;  // metres per repeat of the ground's texture
    TrackLook track;
    // Neither list may be empty, as DressWorld picks an index from each. Repeating a builder
    // raises its odds: Crate takes two of the workshop's five near places.
    std::vector<PropBuilder> near, far;  // beside the track; further out and in the distance
};

const std::vector<Theme>& Themes() {
    // Built on the first call, not at program start, because the entries already call
    // textures::Planks. The first entry doubles as the fallback, so reordering them changes what
    // an unknown name gets.
    static const std::vector<Theme> themes{
        {"workshop",
         {Rgb(110, 140, 176), Rgb(238, 208, 166), Rgb(96, 86, 78), {1.f, 0.92f, 0.8f}},
         {Rgb(74, 64, 124), Rgb(252, 150, 96), Rgb(90, 70, 70), {1.f, 0.7f, 0.48f}},
         0.8f, {50.f, -30.f, 0.f}, 0.85f, 1.f,
         Rgb(156, 150, 142), textures::Concrete, 6.f,
         {Rgb(214, 152, 96), Rgb(120, 84, 58), textures::Planks(), 0.2f},
         {Crate, Drum, Lumber, Crate, Lamp},
         {Shelving, Drum, Shelving, Crate}},
        {"kitchen",
         {Rgb(150, 180, 214), Rgb(224, 196, 164), Rgb(196, 178, 160), {1.f, 0.95f, 0.86f}},
         {Rgb(124, 112, 184), Rgb(255, 190, 146), Rgb(190, 160, 150), {1.f, 0.76f, 0.56f}},
         1.f, {58.f, 24.f, 0.f}, 0.78f, 0.95f,
         Rgb(226, 212, 192), textures::Tiles, 3.f,
         {Rgb(236, 200, 146), Rgb(176, 128, 80), textures::Planks(), 0.3f},
         {FruitBowl, Plates, Pot, FruitBowl, Pot},
         {Counter, Counter, Counter}},
        {"forest",
         {Rgb(60, 62, 124), Rgb(248, 160, 108), Rgb(52, 58, 48), {1.f, 0.8f, 0.6f}},
         {Rgb(96, 78, 144), Rgb(240, 124, 88), Rgb(64, 58, 64), {1.f, 0.64f, 0.46f}},
         0.6f, {32.f, -40.f, 0.f}, 0.95f, 1.2f,
         Rgb(118, 124, 78), textures::ForestFloor, 5.f,
         {Rgb(168, 124, 88), Rgb(78, 58, 42), textures::Planks(), 0.1f},
         {Boulder, Mushrooms, Log, Fir, RoundTree},
         {Fir, Fir, RoundTree, Fir}},
    };
    return themes;
}

// Matches the whole name, case included. The reference stays valid for the rest of the run, since
// the table is never changed.
const Theme& ThemeNamed(const std::string& name) {
    for (const Theme& t : Themes())
        if (name == t.name) return t;
    return Themes().front();
}

}  // namespace

void BuildWorld(Runtime& rt) {
    using namespace engine;
    const Theme& theme = Themes().front();
    SceneObject* sunObject = rt.CreateObject("Directional Light");
    sunObject->GetTransform().SetLocalEulerAngles(theme.sunEuler);
    auto* light = sunObject->AddComponent<Light>();
    light->m_color = theme.day.sun;
    light->m_intensity = theme.sunIntensity;

    SceneObject* skyObject = rt.CreateObject("Sky");
    auto* sky = skyObject->AddComponent<SkyGradient>();
    sky->m_topColor = theme.day.top;
    sky->m_horizonColor = theme.day.horizon;
    sky->m_bottomColor = theme.day.bottom;
    sky->m_exponent = theme.skyExponent;
    auto* sunset = skyObject->AddComponent<SunsetSky>();
    // SunsetSky gets direct pointers to both, and sits on the sky's own object because DressWorld
    // and CurrentWorldTheme look for it there.
    sunset->m_sky = sky;
    sunset->m_sun = light;
}

TrackLook TrackLookOf(const std::string& theme) { return ThemeNamed(theme).track; }

std::string CurrentWorldTheme() {
    engine::SkyGradient* sky = engine::SkyGradient::Main();
    const SunsetSky* sunset = sky ? sky->Owner().GetComponent<SunsetSky>() : nullptr;
    // Falls back to the first theme when there is no sky, no SunsetSky on it, or no name stored
    // yet.
    return sunset && !sunset->m_world.empty() ? sunset->m_world : Themes().front().name;
}

void StyleTrack(SceneObject& track, const TrackLook& look) {
    if (auto* renderer = track.GetComponent<engine::MeshRenderer>()) {
        // Changes the material the renderer hands out, in place. A track without a renderer skips
        // this but still has its rails coloured.
        Material* m = renderer->GetMaterial();
        m->m_color = look.board;
        m->m_texture = look.texture;
        m->SetFloat(Material::SMOOTHNESS, look.smoothness);
    }
    for (Transform* child : track.GetTransform().Children())
        if (child->Owner().Name() == "Rail")
            if (auto* renderer = child->Owner().GetComponent<engine::MeshRenderer>()) renderer->GetMaterial()->m_color = look.rail;
}

void DressWorld(Runtime& rt, Transform* parent, const std::string& themeName, float trackLength) {
    const Theme& theme = ThemeNamed(themeName);
    if (engine::SkyGradient* sky = engine::SkyGradient::Main()) {
        sky->m_exponent = theme.skyExponent;
        if (auto* sunset = sky->Owner().GetComponent<SunsetSky>()) {
            // Stores the name of the theme actually used, so an unknown themeName is remembered as
            // the fallback's.
            sunset->m_world = theme.name;
            sunset->m_day = theme.day;
            sunset->m_sunset = theme.sunset;
        }
        // The day colours also go straight to the sky, so it has them even without a SunsetSky.
        sky->m_topColor = theme.day.top;
        sky->m_horizonColor = theme.day.horizon;
        sky->m_bottomColor = theme.day.bottom;
    }
    if (engine::Light* sun = engine::Light::Main()) {
        sun->GetTransform().SetLocalEulerAngles(theme.sunEuler);
        sun->m_intensity = theme.sunIntensity;
        sun->m_ambientIntensity = theme.ambient;
        sun->m_color = theme.day.sun;
    }

    SceneObject* world = rt.CreateObject("World", parent);
    Transform* w = &world->GetTransform();
    // Tracks shorter than 10 m are dressed as 10 m ones, which also keeps the seed below from
    // being made from a negative number.
    const float length = std::max(trackLength, 10.f);
    // Far enough past the track's end on every side that the run never looks over its edge.
    constexpr float BEFORE = 20.f, AFTER = 40.f;  // the start piece, the finish and the view past it
    // The ground starts at -BEFORE and ends 100 m past the track: for 50 m it is 170 long, centred
    // at z = 65, and runs from -20 to 150.
    const glm::vec3 groundSize(80.f, 0.2f, BEFORE + length + AFTER + 60.f);
    auto ground = Paint(theme.ground, 0.05f, theme.groundTexture());
    // Repeats are size over tile, so a 6 m tile goes about 13.3 times across the 80 m width,
    // whatever the track's length.
    ground->m_textureScale = {groundSize.x / theme.groundTile, groundSize.z / theme.groundTile};
    // Its top a little below the tracks' (at 0), so the two never fight over the same depth.
    Solid(rt, "Ground", w, engine::shapes::Box(groundSize), ground, {0.f, -0.12f, -BEFORE + groundSize.z * 0.5f});

    // Seeded by length in tenths of a metre, so the same track in the same theme gets the same
    // props each time, while one of another length is laid out differently.
    Dice dice{0x5eedu + static_cast<uint32_t>(length * 10.f)};
    Batch batch(rt, w);
    auto place = [&](const std::vector<PropBuilder>& props, glm::vec3 at, float yaw) {
        // Must come before the builder runs, because its parts are placed relative to this spot.
        batch.Place(at, yaw);
        props[static_cast<size_t>(dice.Pick(static_cast<int>(props.size())))](batch, dice);
    };
    // Beside the track, clear of the level's own pieces (which stand within 3 m of it).
    for (float z = -BEFORE + 4.f; z < length + AFTER * 0.75f; z += dice.Range(2.2f, 3.4f))
        for (float side : {-1.f, 1.f}) place(theme.near, {side * dice.Range(3.6f, 5.2f), 0.f, z + dice.Range(-0.6f, 0.6f)}, dice.Range(-40.f, 40.f));
    // The quarter turn sets a prop's long side, such as a shelf's 1.9 m width, along the track,
    // mirrored between left and right.
    for (float z = -BEFORE; z < length + AFTER; z += dice.Range(2.6f, 3.6f))
        for (float side : {-1.f, 1.f}) place(theme.far, {side * dice.Range(7.f, 10.f), 0.f, z}, side * 90.f + dice.Range(-10.f, 10.f));
    // Past the end, across the view down the track: what the run camera looks at instead of a bare horizon.
    for (float x = -9.f; x <= 9.f; x += dice.Range(2.2f, 3.f))
        place(theme.far, {x, 0.f, length + AFTER + dice.Range(-1.5f, 1.5f)}, 180.f + dice.Range(-15.f, 15.f));
    // Needed last: without it just the glowing parts would appear.
    batch.Build();
}

}  // namespace content
