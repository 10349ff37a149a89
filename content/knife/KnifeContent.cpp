#include "content/knife/KnifeContent.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "content/audio/Sounds.h"
#include "content/knife/KnifeMeshes.h"
#include "content/levels/LevelScenes.h"
#include "content/look/Shapes.h"
#include "content/look/Textures.h"
#include "content/look/Worlds.h"
#include "content/ui/Kit.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/paint/ChannelCounter.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/paint/Painter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/HeatHaze.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slicing/Sliceable.h"
#include "game/knife/BendMesh.h"
#include "game/knife/BladeGlow.h"
#include "game/knife/CutHalfMotion.h"
#include "game/knife/CutResistance.h"
#include "game/knife/KnifeEffects.h"
#include "game/knife/KnifeHaptics.h"
#include "game/knife/KnifeSounds.h"
#include "game/knife/KnifeStabPose.h"
#include "game/knife/KnifeVisual.h"
#include "game/knife/Sliceable.h"
#include "game/knife/TargetMotion.h"
#include "game/knife/TorchFire.h"

namespace content {
namespace {

using engine::Material;
using engine::SceneObject;
using engine::Transform;

// Red, green and blue are 0 to 255 but alpha is already 0 to 1: Rgb(80, 76, 74, 0.5f) is a
// half-transparent dark grey, and passing 128 as alpha would not mean half.
glm::vec4 Rgb(int r, int g, int b, float a = 1.f) { return {r / 255.f, g / 255.f, b / 255.f, a}; }

// Chips of wood bursting up out of the strike, tumbling and falling.
SceneObject* BuildWoodChips(engine::Runtime& rt) {
    // Runs as the factory behind WOOD_CHIPS_TEMPLATE, so it builds a complete, parentless effect
    // and leaves placing it to whoever asks for one.
    SceneObject* root = rt.CreateObject("WoodChips");
    root->GetTransform().SetLocalEulerAngles({-90.f, 0.f, 0.f});  // the emitter's +z points up
    auto* chips = root->AddComponent<engine::ParticleSystem>();
    // Static, so the chip texture is made on the first call and shared by later effects instead of
    // being rebuilt for each strike.
    static const auto chip = engine::Texture::RoundedRect(16, 8, 2.f);
    chips->m_texture = chip;
    // With no continuous rate, the 26 chips of the burst are the whole effect: they leave
    // together, as splinters from one blow should.
    chips->m_rateOverTime = 0.f;
    chips->m_burst = 26;
    chips->m_duration = 0.01f;
    chips->m_coneAngle = 65.f;
    chips->m_radius = 0.06f;
    chips->m_lifetime = {0.9f, 1.4f};
    chips->m_startSpeed = {1.2f, 2.8f};
    chips->m_startSize = {0.035f, 0.07f};
    chips->m_startRotation = {0.f, 360.f};
    chips->m_spin = {-720.f, 720.f};
    chips->m_gravity = {0.f, -9.81f, 0.f};
    chips->m_drag = 0.4f;
    chips->m_startColor = Rgb(206, 160, 108);
    chips->m_colorOverLife.keys = {{0.f, Rgb(255, 236, 200)}, {0.3f, Rgb(230, 200, 160)}, {0.8f, Rgb(190, 150, 110)},
                                   {1.f, Rgb(170, 130, 90, 0.f)}};
    chips->m_sizeOverLife.keys = {{0.f, 1.f}, {0.8f, 1.f}, {1.f, 0.4f}};
    // A fixed seed makes the random ranges above repeatable from run to run.
    chips->SetSeed(0x77c1u);
    return root;
}

// The torch's flame (additive, along the nozzle), sparks off the blade and smoke when it burns.
void BuildTorchFire(engine::Runtime& rt, Transform* torchTransform, BlowTorchController* torch,
                    engine::HitBetweenPainter* painter) {
    auto system = [&](const char* name, glm::vec3 euler) {
        SceneObject* o = rt.CreateObject(name, torchTransform);
        o->GetTransform().SetLocalEulerAngles(euler);
        return o->AddComponent<engine::ParticleSystem>();
    };
    // The outer plume is blended, not added: added orange over a green or blue ground turns it
    // yellow-green, where a blended one stays orange over anything.
    auto* flame = system("Flame", {0.f, 0.f, 0.f});
    flame->m_blend = engine::ParticleBlend::Alpha;
    flame->m_coneAngle = 7.f;
    flame->m_radius = 0.006f;
    flame->m_lifetime = {0.11f, 0.16f};
    flame->m_maxParticles = 96;
    flame->m_startRotation = {0.f, 360.f};
    flame->m_spin = {-180.f, 180.f};
    flame->m_sizeOverLife.keys = {{0.f, 0.45f}, {0.35f, 1.f}, {1.f, 1.6f}};
    flame->m_colorOverLife.keys = {{0.f, {1.f, 0.9f, 0.7f, 0.f}}, {0.2f, {1.f, 0.72f, 0.3f, 0.7f}},
                                   {0.6f, {1.f, 0.46f, 0.1f, 0.5f}}, {1.f, {0.85f, 0.2f, 0.05f, 0.f}}};
    flame->SetSeed(0x51a3u);

    // The hot blue cone inside it, short and bright at the nozzle.
    auto* core = system("Core", {0.f, 0.f, 0.f});
    core->m_blend = engine::ParticleBlend::Additive;
    core->m_coneAngle = 3.f;
    core->m_radius = 0.003f;
    core->m_lifetime = {0.06f, 0.08f};
    core->m_maxParticles = 64;
    core->m_startRotation = {0.f, 360.f};
    core->m_sizeOverLife.keys = {{0.f, 1.f}, {1.f, 0.35f}};
    core->m_colorOverLife.keys = {{0.f, {0.75f, 0.9f, 1.f, 0.95f}}, {0.5f, {0.35f, 0.5f, 1.f, 0.8f}}, {1.f, {0.2f, 0.25f, 0.9f, 0.f}}};
    core->SetSeed(0x2c0eu);

    // Where the flame hits the steel it spreads out over it.
    auto* lick = system("Lick", {0.f, 180.f, 0.f});
    lick->m_blend = engine::ParticleBlend::Additive;
    lick->m_coneAngle = 88.f;
    lick->m_lifetime = {0.12f, 0.22f};
    lick->m_startSpeed = {0.25f, 0.5f};
    lick->m_startSize = {0.07f, 0.11f};
    lick->m_startRotation = {0.f, 360.f};
    lick->m_maxParticles = 64;
    lick->m_sizeOverLife.keys = {{0.f, 0.6f}, {1.f, 1.5f}};
    lick->m_colorOverLife.keys = {{0.f, {1.f, 0.9f, 0.65f, 0.8f}}, {0.5f, {1.f, 0.55f, 0.18f, 0.5f}}, {1.f, {0.7f, 0.1f, 0.03f, 0.f}}};
    lick->SetSeed(0x1c2bu);

    auto* sparks = system("Sparks", {0.f, 180.f, 0.f});
    sparks->m_blend = engine::ParticleBlend::Additive;
    sparks->m_coneAngle = 80.f;
    sparks->m_lifetime = {0.2f, 0.45f};
    sparks->m_startSpeed = {0.5f, 1.4f};
    sparks->m_startSize = {0.006f, 0.012f};
    sparks->m_gravity = {0.f, -3.5f, 0.f};
    sparks->m_maxParticles = 80;
    sparks->m_colorOverLife.keys = {{0.f, {1.f, 1.f, 0.85f, 1.f}}, {0.4f, {1.f, 0.75f, 0.3f, 1.f}}, {1.f, {1.f, 0.3f, 0.05f, 0.f}}};
    sparks->SetSeed(0x9e11u);

    auto* smoke = system("Smoke", {-90.f, 0.f, 0.f});
    smoke->m_coneAngle = 20.f;
    smoke->m_lifetime = {1.f, 1.6f};
    smoke->m_startSpeed = {0.12f, 0.25f};
    smoke->m_startSize = {0.05f, 0.08f};
    smoke->m_startRotation = {0.f, 360.f};
    smoke->m_spin = {-40.f, 40.f};
    smoke->m_drag = 0.5f;
    smoke->m_gravity = {0.f, 0.12f, 0.f};
    smoke->m_maxParticles = 60;
    smoke->m_sizeOverLife.keys = {{0.f, 0.6f}, {1.f, 2.6f}};
    smoke->m_colorOverLife.keys = {{0.f, Rgb(90, 86, 84, 0.f)}, {0.15f, Rgb(80, 76, 74, 0.5f)}, {1.f, Rgb(140, 136, 134, 0.f)}};
    smoke->SetSeed(0x3b7du);

    auto* fire = torchTransform->Owner().AddComponent<TorchFire>();
    fire->m_torch = torch;
    fire->m_painter = painter;
    fire->m_flame = flame;
    fire->m_core = core;
    fire->m_lick = lick;
    fire->m_sparks = sparks;
    fire->m_smoke = smoke;
    fire->m_haze = rt.CreateObject("Haze", torchTransform)->AddComponent<engine::HeatHaze>();
}

// A hand torch, its nozzle at the origin pointing along +z: a flared burner tube from a brass valve
// body with a knob, on a tall gas canister standing upright below, whose foot is near the floor so its
// shadow falls under it.
void BuildTorchModel(engine::Runtime& rt, Transform* tt, const KnifeMaterials& materials) {
    auto steel = Material::Create(Rgb(176, 182, 192));
    steel->SetFloat(Material::SMOOTHNESS, 0.8f);
    steel->SetFloat(Material::METALLIC, 0.8f);
    auto soot = Material::Create(Rgb(52, 48, 46));
    soot->SetFloat(Material::SMOOTHNESS, 0.4f);
    soot->SetFloat(Material::METALLIC, 0.5f);
    auto paint = Material::Create(Rgb(214, 46, 40));
    paint->SetFloat(Material::SMOOTHNESS, 0.7f);
    auto label = Material::Create(Rgb(246, 236, 214));
    label->SetFloat(Material::SMOOTHNESS, 0.2f);
    auto knob = Material::Create(Rgb(30, 30, 34));
    knob->SetFloat(Material::SMOOTHNESS, 0.5f);
    const auto& brass = materials.fittings;

    // Burner: the flared tip (blackened by the flame), the tube, its air holes.
    Solid(rt, "Nozzle", tt, Frustum(0.011f, 0.017f, 0.035f, 16), soot, {0.f, 0.f, -0.02f}, {90.f, 0.f, 0.f});
    Solid(rt, "Tube", tt, engine::shapes::Cylinder(0.011f, 0.15f, 14), steel, {0.f, 0.f, -0.11f}, {90.f, 0.f, 0.f});
    Solid(rt, "AirCollar", tt, engine::shapes::Cylinder(0.014f, 0.022f, 14), brass, {0.f, 0.f, -0.15f}, {90.f, 0.f, 0.f});
    // Down from the tube to the valve body.
    Solid(rt, "Elbow", tt, engine::shapes::Sphere(0.013f, 12, 8), steel, {0.f, 0.f, -0.19f});
    Solid(rt, "Neck", tt, engine::shapes::Cylinder(0.011f, 0.07f, 12), steel, {0.f, -0.035f, -0.19f});
    Solid(rt, "Valve", tt, engine::shapes::Cylinder(0.024f, 0.05f, 16), brass, {0.f, -0.085f, -0.19f});
    Solid(rt, "ValveStem", tt, engine::shapes::Cylinder(0.006f, 0.04f, 8), brass, {0.03f, -0.08f, -0.19f}, {0.f, 0.f, 90.f});
    Solid(rt, "Knob", tt, engine::shapes::Cylinder(0.02f, 0.016f, 14), knob, {0.055f, -0.08f, -0.19f}, {0.f, 0.f, 90.f});
    // The canister: shoulder, body with a label band, foot ring.
    constexpr float R = 0.055f, TOP = -0.115f, BODY = 0.5f;
    Solid(rt, "Collar", tt, engine::shapes::Cylinder(0.02f, 0.02f, 14), brass, {0.f, TOP + 0.005f, -0.19f});
    Solid(rt, "Shoulder", tt, Frustum(R, 0.022f, 0.04f, 24), paint, {0.f, TOP - 0.02f, -0.19f});
    Solid(rt, "Canister", tt, engine::shapes::Cylinder(R, BODY, 24), paint, {0.f, TOP - 0.04f - BODY * 0.5f, -0.19f});
    Solid(rt, "Label", tt, engine::shapes::Cylinder(R * 1.02f, BODY * 0.35f, 24), label, {0.f, TOP - 0.04f - BODY * 0.45f, -0.19f});
    Solid(rt, "Foot", tt, engine::shapes::Cylinder(R * 1.03f, 0.03f, 24), soot, {0.f, TOP - 0.04f - BODY + 0.015f, -0.19f});
}

// Blade outlines in the model's (z, y) plane: the tip points along +z, the spine is up.
const std::vector<glm::vec2> BLADE_TOP = {{0.f, 0.f}, {0.62f, 0.f}, {0.50f, 0.06f}, {0.f, 0.075f}};
const std::vector<glm::vec2> BLADE_BOTTOM = {{0.f, -0.085f}, {0.42f, -0.07f}, {0.62f, 0.f}, {0.f, 0.f}};
constexpr glm::vec3 HANDLE_SIZE{0.045f, 0.09f, 0.34f};
constexpr float BLADE_BEVEL = 0.005f;  // how far in from the cutting edge and the spine the steel is ground

// The outer edges are ground; the seam where the two pieces meet (along y = 0) and the heel under the
// bolster (at z = 0) are not.
std::vector<bool> BevelledEdges(const std::vector<glm::vec2>& outline) {
    std::vector<bool> out;
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        out.push_back(!(a.y == 0.f && b.y == 0.f) && !(a.x == 0.f && b.x == 0.f));
    }
    return out;
}

// The share of its bounding box that a polygon's area takes.
float OutlineFill(const std::vector<glm::vec2>& outline) {
    // The outline must have at least one point, since front() on an empty vector is undefined.
    glm::vec2 lo = outline.front(), hi = outline.front();
    float twiceArea = 0.f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // Shoelace sum over the edges, with the modulo closing the polygon. For BLADE_TOP the
        // terms are 0, 0.0372, 0.0375 and 0, which makes 0.0747, or an area of 0.03735; its box is
        // 0.62 by 0.075 = 0.0465, so the fill is about 0.80.
        twiceArea += a.x * b.y - b.x * a.y;
        lo = glm::min(lo, a);
        hi = glm::max(hi, a);
    }
    const glm::vec2 span = hi - lo;
    // The absolute value makes the winding direction irrelevant, and the small floor keeps an
    // outline with no width or height from dividing by zero.
    return std::abs(twiceArea) * 0.5f / std::max(span.x * span.y, 1e-9f);
}

// Paint, a paint counter and the heat look on one blade piece.
void MakePaintable(SceneObject* o, glm::vec4 steelColor) {
    auto* paint = o->AddComponent<engine::PaintableTexture>();
    paint->m_width = paint->m_height = BLADE_TEXTURE_SIZE;
    paint->m_initialColor = glm::vec4(0.f);
    paint->m_undoLimit = 0;  // the game never undoes a stroke: no copy of the blade per stroke
    o->AddComponent<engine::ChannelCounter>()->SetThreshold(BLADE_COUNTER_THRESHOLD);
    auto* surface = o->AddComponent<PaintedSurface>();
    surface->m_baseColor = steelColor;
}

// Size and centre are in the object's local space. The collider is returned because some callers
// go on to hand it to other components, as the knife does with its triggers.
engine::BoxCollider* Box(SceneObject* o, glm::vec3 size, glm::vec3 center, bool trigger) {
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    c->SetCenter(center);
    c->SetIsTrigger(trigger);
    return c;
}

// --- level object kinds


// A cut object: kinematic until its halves are thrown or released, a convex trigger the blade enters.
void MakeSliceable(SceneObject* o, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<Material> material) {
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    o->AddComponent<engine::MeshRenderer>(std::move(material));
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(0.3f);
    body->SetCollisionGroup(LEVEL_OBJECTS_COLLISION_GROUP);
    auto* collider = o->AddComponent<engine::MeshCollider>();
    collider->SetConvex(true);
    collider->SetIsTrigger(true);
    o->AddComponent<engine::SliceableObject>();
}

// How a block's material cuts (its look is BlockMaterial's). Paper and wood cut free (the first
// levels' travel is the heat's alone); cardboard uses up travel where the cut begins, foam drags the
// knife through.
struct BlockCut {
    const char* name;
    float travelCost;  // metres of travel per cut
    float drag;        // share of the knife's speed lost inside
};
const BlockCut BLOCK_CUTS[] = {
    {"wood", 0.f, 0.f}, {"cardboard", 0.8f, 0.15f}, {"foam", 0.25f, 0.55f}, {"paper", 0.f, 0.f}, {"clay", 0.f, 0.f},
};

const BlockCut& FindBlockCut(const std::string& name) {
    for (const BlockCut& c : BLOCK_CUTS)
        if (name == c.name) return c;
    return BLOCK_CUTS[0];
}

// Sliding or swinging, as the level file asks; nothing for a target that holds still.
void AddTargetMotion(SceneObject* o, const LevelObjectDesc& desc, SlicedTag* tag) {
    const float slide = desc.extra.value("slide", 0.f), swing = desc.extra.value("swing", 0.f);
    if (slide <= 0.f && swing <= 0.f) return;
    auto* motion = o->AddComponent<TargetMotion>();
    motion->m_slide = slide;
    motion->m_swing = swing;
    motion->m_swingLength = desc.extra.value("swingLength", 1.5f);
    motion->m_period = desc.extra.value("period", 2.f);
    motion->m_phase = desc.extra.value("phase", 0.f);
    motion->m_slicedTag = tag;
}

void AddCutResistance(SceneObject* o, const LevelObjectDesc& desc, const BlockCut& material) {
    if (material.travelCost <= 0.f && material.drag <= 0.f) return;
    auto* r = o->AddComponent<CutResistance>();
    r->m_travelCost = material.travelCost;
    r->m_drag = material.drag;
    r->m_halfDepth = desc.size.z * desc.scale.z * 0.5f;
}

// A sheet as the level names it, else as its name picks: plain (in a few tints), lined, kraft or newsprint.
std::shared_ptr<Material> PaperMaterial(const LevelObjectDesc& desc) {
    const size_t pick = std::hash<std::string>()(desc.name);
    std::string sheet = desc.extra.value("sheet", std::string());
    if (sheet.empty()) {
        static const char* const sheets[] = {"plain", "lined", "kraft", "newsprint", "lined", "plain"};
        sheet = sheets[pick % 6];
    }
    static const glm::vec4 tints[] = {Rgb(250, 248, 240), Rgb(255, 236, 170), Rgb(214, 236, 255), Rgb(255, 214, 222)};
    std::shared_ptr<Material> m;
    if (sheet == "lined") {
        m = Material::Create(Rgb(250, 250, 246));
        m->m_texture = textures::LinedPaper();
    } else if (sheet == "kraft") {
        m = Material::Create(Rgb(200, 152, 104));
        m->m_texture = textures::Kraft();
    } else if (sheet == "newsprint") {
        m = Material::Create(Rgb(230, 226, 214));
        m->m_texture = textures::Newsprint();
    } else {
        m = Material::Create(tints[(pick / 6) % 4]);
        m->m_texture = textures::Paper();
    }
    m->SetFloat(Material::SMOOTHNESS, 0.05f);
    return m;
}

SceneObject* BuildPaper(engine::Runtime& rt, Transform& root, const LevelObjectDesc& desc) {
    SceneObject* o = MakeLevelObject(rt, root, desc);
    auto paper = PaperMaterial(desc);
    paper->m_doubleSided = true;
    paper->m_dissolveEdgeColor = Rgb(255, 140, 40);
    paper->SetFloat(Material::DISSOLVE_AMOUNT, 0.f);
    MakeSliceable(o, GridBox(desc.size, {1, 4, 1}), paper);
    auto* tag = o->AddComponent<SlicedTag>();
    auto* sliceable = o->AddComponent<SliceablePaper>();
    sliceable->m_slicedTag = tag;
    sliceable->m_throwForce = desc.extra.value("throwForce", 0.6f);
    auto* motion = o->AddComponent<CutHalfMotion>();
    motion->m_slicedTag = tag;
    motion->m_rigid = o->GetComponent<engine::Rigidbody>();
    motion->m_push = 0.6f;
    motion->m_lift = 1.6f;
    motion->m_spin = 220.f;
    motion->m_spinAxis = {0.25f, 1.f, -0.15f};  // turning like a page, not digging into the track
    motion->m_flutter = 6.f;
    motion->m_drag = 0.5f;
    AddTargetMotion(o, desc, tag);
    return o;
}

// Each material its own colour, surface and sheen, so a level's blocks say what they are.
std::shared_ptr<Material> BlockMaterial(const std::string& material) {
    std::shared_ptr<Material> m;
    if (material == "cardboard") {
        m = Material::Create(Rgb(196, 150, 100));
        m->m_texture = textures::Cardboard();
        m->SetFloat(Material::SMOOTHNESS, 0.05f);
        m->SetFloat(Material::RIM, 0.1f);
    } else if (material == "foam") {
        m = Material::Create(Rgb(255, 214, 96));
        m->m_texture = textures::Foam();
        m->m_textureScale = {2.f, 2.f};
        m->SetFloat(Material::SMOOTHNESS, 0.f);
        m->SetFloat(Material::RIM, 0.45f);  // soft, light-scattering
    } else if (material == "clay") {
        m = Material::Create(Rgb(210, 116, 90));
        m->m_texture = textures::Concrete();
        m->SetFloat(Material::SMOOTHNESS, 0.35f);
    } else {
        m = Material::Create(Rgb(226, 176, 118));
        m->m_texture = textures::WoodGrain();
        m->SetFloat(Material::SMOOTHNESS, 0.15f);
    }
    return m;
}

SceneObject* BuildBlock(engine::Runtime& rt, Transform& root, const LevelObjectDesc& desc) {
    SceneObject* o = MakeLevelObject(rt, root, desc);
    const std::string material = desc.extra.value("material", std::string("wood"));
    auto m = BlockMaterial(material);
    const BlockCut& cut = FindBlockCut(material);
    MakeSliceable(o, GridBox(desc.size, {4, 6, 4}), m);
    auto* tag = o->AddComponent<SlicedTag>();
    auto* sliceable = o->AddComponent<Sliceable>();
    auto* bend = o->AddComponent<BendMesh>();
    bend->m_meshFilter = o->GetComponent<engine::MeshFilter>();
    bend->m_slicedTag = tag;
    bend->m_rigid = o->GetComponent<engine::Rigidbody>();
    bend->m_sliceable = sliceable;
    bend->m_inverseDirection = desc.extra.value("inverse", false);
    auto* motion = o->AddComponent<CutHalfMotion>();
    motion->m_slicedTag = tag;
    motion->m_rigid = bend->m_rigid;
    motion->m_push = 1.8f;
    motion->m_lift = 1.2f;
    motion->m_spin = 160.f;
    AddCutResistance(o, desc, cut);
    AddTargetMotion(o, desc, tag);
    return o;
}

// A column of blocks of one material, `count` of them, each `size`, standing on the track: one object
// whose children are the blocks, each cut on its own.
SceneObject* BuildStack(engine::Runtime& rt, Transform& root, const LevelObjectDesc& desc) {
    SceneObject* o = MakeLevelObject(rt, root, desc);
    const int count = static_cast<int>(desc.extra.value("count", 3.f));
    for (int i = 0; i < count; ++i) {
        LevelObjectDesc box = desc;
        box.kind = "block";
        box.name = desc.name + " " + std::to_string(i + 1);
        box.position = {0.f, desc.size.y * (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)), 0.f};
        box.rotation = {0.f, (i % 2 ? 1.f : -1.f) * 4.f, 0.f};  // stacked by hand, not quite square
        box.scale = glm::vec3(1.f);
        box.extra.erase("slide");
        box.extra.erase("swing");
        BuildBlock(rt, o->GetTransform(), box);
    }
    return o;
}

// A frame over the track (two posts and a lintel, not cut) with a sliceable panel filling it.
SceneObject* BuildGate(engine::Runtime& rt, Transform& root, const LevelObjectDesc& desc) {
    SceneObject* o = MakeLevelObject(rt, root, desc);
    const glm::vec3 s = desc.size;
    auto frame = Material::Create(Rgb(96, 72, 60));
    frame->SetFloat(Material::SMOOTHNESS, 0.3f);
    const float post = 0.12f;
    for (float side : {-1.f, 1.f})
        Solid(rt, "Post", &o->GetTransform(), engine::shapes::Box({post, s.y + post, post}), frame,
              {side * (s.x + post) * 0.5f, post * 0.5f, 0.f});
    Solid(rt, "Lintel", &o->GetTransform(), engine::shapes::Box({s.x + 2.f * post, post, post}), frame,
          {0.f, (s.y + post) * 0.5f, 0.f});
    LevelObjectDesc panel = desc;
    panel.kind = "block";
    panel.name = desc.name + " Panel";
    panel.position = glm::vec3(0.f);
    panel.rotation = glm::vec3(0.f);
    panel.scale = glm::vec3(1.f);
    panel.extra.erase("slide");
    panel.extra.erase("swing");
    BuildBlock(rt, o->GetTransform(), panel);
    return o;
}

SceneObject* BuildTrack(engine::Runtime& rt, Transform& root, const LevelObjectDesc& desc) {
    SceneObject* o = MakeLevelObject(rt, root, desc);
    // A piece without a world of its own (the start, the finish) matches the level it joins.
    const LevelLook* level = root.Owner().GetComponent<LevelLook>();
    const TrackLook look = TrackLookOf(level && !level->m_theme.empty() ? level->m_theme : CurrentWorldTheme());
    auto board = Material::Create(look.board);
    board->m_textureScale = {1.f, desc.size.z / std::max(desc.size.x, 0.01f)};  // square boards along the track
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::shapes::Box(desc.size));
    o->AddComponent<engine::MeshRenderer>(board);
    Box(o, desc.size, {}, false);
    // Rails along the board, so the track reads as a track from the sunset camera.
    auto rail = Material::Create(look.rail);
    for (float side : {-1.f, 1.f})
        Solid(rt, "Rail", &o->GetTransform(), engine::shapes::Box({0.08f, 0.1f, desc.size.z}), rail,
              {side * (desc.size.x * 0.5f - 0.04f), desc.size.y * 0.5f + 0.05f, 0.f});
    StyleTrack(*o, look);
    return o;
}

SceneObject* BuildEndTrigger(engine::Runtime& rt, Transform& root, const LevelObjectDesc& desc) {
    // The trigger volume takes its size from the level, while the painted squares below have a
    // fixed size and no colliders.
    SceneObject* o = MakeLevelObject(rt, root, desc, END_OF_LEVEL_TAG);
    Box(o, desc.size, {}, true);
    // A chequered finish line on the track.
    auto white = Material::Create(Rgb(250, 250, 250), false);
    auto black = Material::Create(Rgb(40, 40, 48), false);
    const int squares = 8;
    // Eight squares of 0.2 cover x from -0.8 to 0.8, with centres from -0.7 to 0.7, in two rows at
    // z = -0.1 and 0.1. Their y subtracts the object's own height, so the line stays near the
    // ground however high the trigger is placed.
    const float w = 1.6f / squares;
    for (int i = 0; i < squares; ++i)
        for (int j = 0; j < 2; ++j)
            Solid(rt, "Finish", &o->GetTransform(), engine::shapes::Box({w, 0.01f, w}), (i + j) % 2 ? white : black,
                  {-0.8f + w * (static_cast<float>(i) + 0.5f), 0.01f - desc.position.y, w * (static_cast<float>(j) - 0.5f)});
    return o;
}

SceneObject* BuildStabTarget(engine::Runtime& rt, Transform& root, const LevelObjectDesc& desc) {
    SceneObject* o = MakeLevelObject(rt, root, desc);
    auto bark = Material::Create(Rgb(122, 82, 52));
    auto ring = Material::Create(Rgb(226, 186, 128));
    auto red = Material::Create(Rgb(226, 64, 56));
    // The object's origin is the middle of the stump, so its top face is at h / 2. The ring disc
    // rises 0.01 above that and the bullseye 0.0175, which keeps the faces from coinciding and
    // flickering.
    const float r = desc.size.x * 0.5f, h = desc.size.y;
    Solid(rt, "Stump", &o->GetTransform(), engine::shapes::Cylinder(r, h, 28), bark);
    Solid(rt, "Top", &o->GetTransform(), engine::shapes::Cylinder(r * 0.94f, 0.02f, 28), ring, {0.f, h * 0.5f, 0.f});
    Solid(rt, "Bullseye", &o->GetTransform(), engine::shapes::Cylinder(r * 0.35f, 0.025f, 24), red, {0.f, h * 0.5f + 0.005f, 0.f});
    rt.CreateObject("StabPoint", &o->GetTransform())->GetTransform().SetLocalPosition({0.f, h * 0.5f + 0.0125f, 0.f});
    return o;
}

SceneObject* BuildDecor(engine::Runtime& rt, Transform& root, const LevelObjectDesc& desc) {
    SceneObject* o = MakeLevelObject(rt, root, desc);
    const std::string model = desc.extra.value("model", std::string());
    const glm::vec3 s = desc.size;
    Transform* t = &o->GetTransform();
    auto mat = [](int r, int g, int b) { return Material::Create(Rgb(r, g, b)); };
    if (model == "jar" || model == "pot" || model == "bucket") {
        auto body = model == "jar" ? mat(150, 200, 220) : model == "pot" ? mat(196, 108, 72) : mat(120, 140, 160);
        Solid(rt, "Body", t, engine::shapes::Cylinder(s.x * 0.5f, s.y, 20), body, {0.f, s.y * 0.5f, 0.f});
        Solid(rt, "Rim", t, engine::shapes::Cylinder(s.x * 0.55f, 0.05f, 20), mat(90, 90, 100), {0.f, s.y, 0.f});
    } else if (model == "plant") {
        Solid(rt, "Pot", t, engine::shapes::Cylinder(s.x * 0.35f, s.y * 0.35f, 16), mat(196, 108, 72), {0.f, s.y * 0.18f, 0.f});
        Solid(rt, "Leaves", t, engine::shapes::Sphere(s.x * 0.55f, 14, 10), mat(84, 168, 92), {0.f, s.y * 0.7f, 0.f});
    } else if (model == "lamp") {
        Solid(rt, "Pole", t, engine::shapes::Cylinder(0.03f, s.y * 2.f, 8), mat(60, 60, 70), {0.f, s.y, 0.f});
        auto shade = Material::Create(Rgb(255, 220, 150), false);
        shade->m_emission = Rgb(255, 200, 120, 0.6f);
        Solid(rt, "Shade", t, engine::shapes::Sphere(s.x * 0.4f, 14, 10), shade, {0.f, s.y * 2.f, 0.f});
    } else if (model == "stool" || model == "workbench" || model == "toolbox") {
        auto wood = model == "toolbox" ? mat(210, 60, 50) : mat(160, 112, 72);
        Solid(rt, "Top", t, engine::shapes::Box({s.x, s.y * 0.15f, s.z}), wood, {0.f, s.y * 0.925f, 0.f});
        for (float x : {-1.f, 1.f})
            for (float z : {-1.f, 1.f})
                Solid(rt, "Leg", t, engine::shapes::Box({0.06f, s.y * 0.85f, 0.06f}), mat(110, 76, 50),
                      {x * (s.x * 0.5f - 0.05f), s.y * 0.425f, z * (s.z * 0.5f - 0.05f)});
    } else if (model == "hills") {
        // A low range of overlapping smooth hills across the width, not one dome filling the view.
        auto far = mat(110, 130, 136);  // bluish with distance
        far->SetFloat(Material::RIM, 0.5f);
        const float width = std::max(s.x, 1.f), height = std::max(s.y, 0.5f);
        for (int i = 0; i < 5; ++i) {
            const float k = 0.25f + 0.2f * static_cast<float>((i * 3) % 5) / 4.f;
            Solid(rt, "Hill", t, Stretched(*engine::shapes::Sphere(1.f, 32, 16), {width * 0.16f, height * k, std::max(s.z, 0.5f)}), far,
                  {width * (static_cast<float>(i) / 4.f - 0.5f) * 0.85f, 0.f, 0.f});
        }
    } else if (model == "fence") {
        auto wood = Material::Create(Rgb(170, 126, 84));
        wood->m_texture = textures::WoodGrain();
        const int posts = std::max(2, static_cast<int>(s.x / 0.9f) + 1);
        for (int i = 0; i < posts; ++i)
            Solid(rt, "Post", t, engine::shapes::Box({0.1f, s.y, 0.1f}), wood,
                  {-s.x * 0.5f + s.x * static_cast<float>(i) / static_cast<float>(posts - 1), s.y * 0.5f, 0.f});
        for (float y : {0.4f, 0.8f}) Solid(rt, "Rail", t, engine::shapes::Box({s.x, 0.08f, 0.05f}), wood, {0.f, s.y * y, 0.06f});
    } else if (model == "torch_stand") {
        // A small table with a spare gas canister standing on it.
        Solid(rt, "Top", t, engine::shapes::Box({s.x, 0.05f, s.z}), mat(160, 112, 72), {0.f, s.y * 0.6f, 0.f});
        for (float x : {-1.f, 1.f})
            for (float z : {-1.f, 1.f})
                Solid(rt, "Leg", t, engine::shapes::Box({0.05f, s.y * 0.6f, 0.05f}), mat(110, 76, 50),
                      {x * (s.x * 0.5f - 0.05f), s.y * 0.3f, z * (s.z * 0.5f - 0.05f)});
        Solid(rt, "Canister", t, engine::shapes::Cylinder(0.08f, 0.3f, 18), mat(40, 90, 180), {0.f, s.y * 0.6f + 0.175f, 0.f});
        Solid(rt, "Valve", t, engine::shapes::Cylinder(0.03f, 0.06f, 12), mat(212, 170, 80), {0.f, s.y * 0.6f + 0.355f, 0.f});
    } else {
        Solid(rt, "Block", t, engine::shapes::Box(s), mat(170, 170, 180), {0.f, s.y * 0.5f, 0.f});
    }
    return o;
}

}  // namespace

ColorGradient HeatGradient() {
    // The paint is a code, not the picture (PaintedSurface shades it as steel): blue carries the
    // flame's heat, alpha how much has been laid. Up to the burning heat red and green are equal, and
    // alpha-over keeps them equal texel for texel, so no coverage, rim or overlap of them counts as
    // burnt (red at the counters' threshold, green below) or takes any burn away. Past the burning
    // heat green drops; the rim of a burn (burnt mixed into hot paint) shows as temper colours.
    ColorGradient g;
    g.keys = {
        {0.f, Rgb(255, 255, 40, 0.3f)},         // warm
        {0.45f, Rgb(255, 255, 150, 0.45f)},     // glowing
        {BURNING_HEAT, Rgb(255, 255, 250, 0.7f)},  // white hot: the last heat that cannot burn
        {0.93f, Rgb(255, 140, 250, 1.f)},       // overheating: tempers the steel, not yet burnt
        {1.f, Rgb(255, 30, 250, 1.f)},          // burnt
    };
    return g;
}

KnifeMaterials DefaultKnifeMaterials() {
    KnifeMaterials m;
    m.blade = Material::Create(Rgb(196, 204, 216));
    m.blade->SetFloat(Material::SMOOTHNESS, 0.9f);
    m.blade->SetFloat(Material::RIM, 0.2f);
    m.blade->SetFloat(Material::METALLIC, 0.85f);
    m.blade->m_doubleSided = true;
    // Varnished walnut: dark, with a soft sheen along it.
    m.handle = Material::Create(Rgb(104, 64, 44));
    m.handle->m_texture = textures::WoodGrain();
    m.handle->m_textureScale = {0.5f, 3.f};
    m.handle->SetFloat(Material::SMOOTHNESS, 0.5f);
    m.handle->SetFloat(Material::RIM, 0.15f);
    m.fittings = Material::Create(Rgb(222, 178, 92));
    m.fittings->SetFloat(Material::SMOOTHNESS, 0.8f);
    m.fittings->SetFloat(Material::METALLIC, 0.7f);
    return m;
}

KnifeModelParts BuildKnifeModel(engine::Runtime& rt, Transform* pivot, const KnifeMaterials& materials) {
    KnifeModelParts parts;
    // The faces' UV island takes one eighth of the texture, so a thoroughly heated piece measures a
    // fill of 1 (the knife counts a painted eighth of a counter's texels as full). Both faces share it.
    auto blade = [](const std::vector<glm::vec2>& outline) {
        const float extent = std::sqrt(BLADE_ISLAND_SHARE / OutlineFill(outline));
        return FlatPiece(outline, 0.014f, {0.f, 0.f}, {extent, extent}, {0.75f, 0.75f}, BLADE_BEVEL, BevelledEdges(outline));
    };
    parts.bladeTop = Solid(rt, "BladeTop", pivot, blade(BLADE_TOP), materials.blade);
    parts.bladeBottom = Solid(rt, "BladeBottom", pivot, blade(BLADE_BOTTOM), materials.blade);
    // An oval grip along the knife, a little fuller than its collider's box, with a brass cap at the end.
    static const auto grip =
        Stretched(*engine::shapes::Cylinder(0.5f, 1.f, 20), {HANDLE_SIZE.x * 1.1f, HANDLE_SIZE.z, HANDLE_SIZE.y});
    parts.handle = Solid(rt, "Handle", pivot, grip, materials.handle, {0.f, -0.005f, -0.18f}, {90.f, 0.f, 0.f});
    Solid(rt, "Pommel", pivot, Stretched(*engine::shapes::Sphere(0.5f, 16, 10), {HANDLE_SIZE.x * 1.1f, HANDLE_SIZE.y, 0.04f}),
          materials.fittings, {0.f, -0.005f, -0.18f - HANDLE_SIZE.z * 0.5f});
    Solid(rt, "Bolster", pivot, engine::shapes::Box({0.05f, 0.17f, 0.035f}), materials.fittings, {0.f, -0.005f, 0.f});
    for (float z : {-0.26f, -0.1f})
        Solid(rt, "Rivet", pivot, engine::shapes::Cylinder(0.012f, 0.05f, 10), materials.fittings, {0.f, 0.f, z}, {0.f, 0.f, 90.f});
    return parts;
}

KnifeRig BuildKnifeAndTorch(engine::Runtime& rt) {
    rt.BeginBatch();
    const KnifeMaterials materials = DefaultKnifeMaterials();

    SceneObject* knifeObject = rt.CreateObject("Knife");
    knifeObject->GetTransform().SetLocalPosition(KNIFE_HEATING_POSITION);
    SceneObject* model = rt.CreateObject("Model", &knifeObject->GetTransform());
    // Heating pose: the blade faces the camera (-z), its tip to the left.
    model->GetTransform().SetLocalPosition(KNIFE_MODEL_HEATING_OFFSET);
    model->GetTransform().SetLocalEulerAngles({0.f, -90.f, 0.f});
    SceneObject* pivot = rt.CreateObject("Pivot", &model->GetTransform());
    Transform* p = &pivot->GetTransform();

    const KnifeModelParts parts = BuildKnifeModel(rt, p, materials);
    SceneObject* top = parts.bladeTop;
    SceneObject* bottom = parts.bladeBottom;
    MakePaintable(top, materials.blade->m_color);
    MakePaintable(bottom, materials.blade->m_color);
    auto* bottomPiece = bottom->AddComponent<RuntimePhysicsObject>();
    Box(bottom, {0.014f, 0.08f, 0.6f}, {0.f, -0.04f, 0.3f}, false);
    auto* bladeCollider = Box(top, {0.03f, 0.16f, 0.62f}, {0.f, -0.005f, 0.31f}, true);
    auto* blade = top->AddComponent<engine::SliceBlade>();
    blade->m_collider = bladeCollider;

    auto* handleCollider = Box(parts.handle, HANDLE_SIZE, {}, true);

    SceneObject* slicePoint = rt.CreateObject("SlicePoint", p);
    slicePoint->GetTransform().SetLocalPosition({0.f, -0.03f, 0.62f});
    slicePoint->AddComponent<MeshSlicePoint>();
    SceneObject* chips = rt.CreateObject("WoodChipSpawn", p);
    chips->GetTransform().SetLocalPosition({0.f, -0.05f, 0.31f});  // mid-blade: the top face when it is stuck
    SceneObject* camTarget = rt.CreateObject("CamTarget", &model->GetTransform());
    camTarget->GetTransform().SetLocalPosition({0.f, 0.f, 0.2f});

    auto* body = knifeObject->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(4.f);  // the stopping push (forward × knife speed) then slides it a little, not away
    auto* ui = kit::AddUiAnimator(knifeObject, engine::LoadController(rt, "anim/knife.json"));
    if (auto* animator = ui->GetAnimator()) animator->m_unscaledTime = false;

    auto* visual = knifeObject->AddComponent<KnifeVisual>();
    visual->m_bladeTop = top;
    visual->m_bladeBottom = bottom;

    auto* knife = knifeObject->AddComponent<KnifeController>();
    knife->m_knifeBottom = bottomPiece;
    knife->m_knifeModel = &model->GetTransform();
    knife->m_camTarget = &camTarget->GetTransform();
    knife->m_woodChipSpawnPoint = &chips->GetTransform();
    knife->m_rigid = body;
    knife->m_triggerColliders = {bladeCollider, handleCollider};
    knife->m_heightOffset = KNIFE_HEIGHT_OFFSET;
    knife->m_animator = ui;
    knife->m_knifePieces = {&top->GetTransform(), &bottom->GetTransform()};
    knife->m_tipReach = KNIFE_REACH;
    // The hot blade's halo: spots along it, lit by how much of both pieces is hot.
    auto* halo = rt.CreateObject("BladeHalo", p)->AddComponent<engine::ParticleSystem>();
    halo->m_blend = engine::ParticleBlend::Additive;
    halo->m_playOnStart = false;
    auto* glow = knifeObject->AddComponent<BladeGlow>();
    glow->m_halo = halo;
    glow->m_blade = p;
    glow->m_surfaces = {top->GetComponent<PaintedSurface>(), bottom->GetComponent<PaintedSurface>()};
    glow->m_fullTexels = static_cast<int64_t>(2.f * BLADE_ISLAND_SHARE * BLADE_TEXTURE_SIZE * BLADE_TEXTURE_SIZE);
    auto* stuck = knifeObject->AddComponent<KnifeStabPose>();
    stuck->m_animator = ui;
    stuck->m_pivot = p;
    stuck->m_stuckLocalPosition = {0.f, 0.1f, 0.f};  // the stuck animation's first key

    // The torch hangs in front of the blade, its flame pointing at it along +z.
    const glm::vec3 bladeCentre = KNIFE_HEATING_POSITION + KNIFE_MODEL_HEATING_OFFSET + glm::vec3(-0.3f, 0.f, 0.f);
    SceneObject* torchObject = rt.CreateObject("BlowTorch");
    torchObject->GetTransform().SetLocalPosition(bladeCentre + glm::vec3(0.f, 0.f, -0.16f));
    Transform* tt = &torchObject->GetTransform();
    BuildTorchModel(rt, tt, materials);

    SceneObject* start = rt.CreateObject("PaintFrom", tt);
    SceneObject* end = rt.CreateObject("PaintTo", tt);
    end->GetTransform().SetLocalPosition({0.f, 0.f, 0.5f});
    auto* brush = torchObject->AddComponent<engine::SphereBrush>();
    brush->SetSoftEdge(TORCH_SOFT_EDGE);
    auto* painter = torchObject->AddComponent<engine::HitBetweenPainter>();
    painter->m_start = &start->GetTransform();
    painter->m_end = &end->GetTransform();
    painter->m_brush = brush;
    painter->SetEnabled(false);

    auto* torch = torchObject->AddComponent<BlowTorchController>();
    torch->m_knifeModelTransform = &model->GetTransform();
    torch->m_painter = painter;
    torch->m_paintbrush = brush;
    torch->m_gradient = HeatGradient();
    // A held flame heats slowly and spreads wide: holding still is useful until it turns red.
    torch->m_heatSpeed = HEAT_SPEED;
    torch->m_burningHeat = BURNING_HEAT;
    torch->m_startRadius = 0.045f;
    torch->m_endRadius = 0.12f;
    // Over the blade and a brush's width past its edges, in the model's space (tip along +z).
    torch->m_heatingAreaMin = {-1.f, -0.11f, -0.04f};
    torch->m_heatingAreaMax = {1.f, 0.1f, 0.66f};

    BuildTorchFire(rt, tt, torch, painter);

    auto* sounds = torchObject->AddComponent<KnifeSounds>();
    auto clip = [](const char* name, float volume) { return OVAudio::AudioClipReference{Sounds::Get(name), volume}; };
    sounds->m_torch = torch;
    sounds->m_torchHiss = clip("torch_hiss", 1.f);
    sounds->m_whoosh = clip("whoosh", 0.9f);
    sounds->m_cutPaper = clip("cut", 0.8f);
    sounds->m_cutBlock = clip("chop", 0.9f);
    sounds->m_thud = clip("thud", 1.f);
    sounds->m_fall = clip("fall", 0.8f);
    sounds->m_snap = clip("snap", 1.f);
    sounds->m_jump = clip("jump", 0.7f);
    sounds->m_jingle = clip("jingle_complete", 0.9f);
    sounds->m_sting = clip("sting_gameover", 0.85f);
    torchObject->AddComponent<KnifeHaptics>();
    rt.EndBatch();
    return {knife, torch};
}

void RegisterKnifeContent(engine::Runtime& rt) {
    RegisterSliceNewObjectStep(rt);
    rt.RegisterTemplate(WOOD_CHIPS_TEMPLATE, BuildWoodChips);
    RegisterLevelObjectKind("paper", BuildPaper);
    RegisterLevelObjectKind("block", BuildBlock);
    RegisterLevelObjectKind("stack", BuildStack);
    RegisterLevelObjectKind("gate", BuildGate);
    RegisterLevelObjectKind("track", BuildTrack);
    RegisterLevelObjectKind("end_trigger", BuildEndTrigger);
    RegisterLevelObjectKind("stab_target", BuildStabTarget);
    RegisterLevelObjectKind("decor", BuildDecor);
    SetLevelDressing([](engine::Runtime& runtime, Transform& root, const LevelDesc& level) {
        DressWorld(runtime, &root, level.theme, level.end.z);
        // The start piece was built before its level: its track takes the level's look now (the
        // finish, built after, reads it when it is built).
        const TrackLook look = TrackLookOf(level.theme);
        for (LevelObjectData* piece : runtime.FindObjectsOfType<LevelObjectData>()) {
            if (piece->m_kind != "track") continue;
            const Transform* pieceRoot = piece->GetTransform().Parent();
            const LevelLook* own = pieceRoot ? pieceRoot->Owner().GetComponent<LevelLook>() : nullptr;
            if (own && own->m_theme.empty()) StyleTrack(piece->Owner(), look);
        }
    });
}

}  // namespace content
