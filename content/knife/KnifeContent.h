#pragma once
// The knife, the blow torch, the heat paint and the level pieces they act on.
#include <glm/vec3.hpp>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "game/knife/BlowTorchController.h"
#include "game/knife/KnifeController.h"

namespace content {

inline constexpr const char* WOOD_CHIPS_TEMPLATE = "Prefabs/VFX/WoodChips";
// Blade paint textures: a piece's faces share an eighth of the texture, so a piece heated all over
// gives a fill of 1 (MinFillThreshold 0.9 asks for nine tenths of it, later levels for more) and
// burning a third of the blade (red without green) loses the level.
inline constexpr int BLADE_TEXTURE_SIZE = 256;
inline constexpr float BLADE_COUNTER_THRESHOLD = 0.5f;
inline constexpr float KNIFE_REACH = 0.62f;  // how far the blade's tip leads the knife model
inline constexpr float BLADE_ISLAND_SHARE = 1.f / 8.f;  // of the paint texture, per blade piece

// Where the knife is heated (the knife controller's own position) and where its model hangs then.
inline constexpr glm::vec3 KNIFE_HEATING_POSITION{0.f, 0.f, 1.5f};
inline constexpr glm::vec3 KNIFE_MODEL_HEATING_OFFSET{0.f, 1.0f, 0.f};
inline constexpr float KNIFE_HEIGHT_OFFSET = 0.25f;

// Heat gained per second of a flame held still; the gradient turns to the burnt red past this heat.
inline constexpr float HEAT_SPEED = 0.3f;
inline constexpr float BURNING_HEAT = 0.85f;
inline constexpr float TORCH_SOFT_EDGE = 0.3f;  // share of the brush's radius that fades out

// The heat gradient, a code the blade shades as steel (PaintedSurface): warm, glowing, white hot up
// to BURNING_HEAT, then overheated and burnt.
ColorGradient HeatGradient();

// The knife's materials: the blade's steel, the wooden handle, the brass of the bolster and rivets.
struct KnifeMaterials {
    std::shared_ptr<engine::Material> blade;
    std::shared_ptr<engine::Material> handle;
    std::shared_ptr<engine::Material> fittings;
};
KnifeMaterials DefaultKnifeMaterials();

// The knife's model under `pivot` as plain meshes: the two blade pieces, the handle, the bolster and
// the rivets (the playing knife adds its paint and colliders to them).
struct KnifeModelParts {
    engine::SceneObject* bladeTop = nullptr;
    engine::SceneObject* bladeBottom = nullptr;
    engine::SceneObject* handle = nullptr;
};
KnifeModelParts BuildKnifeModel(engine::Runtime& rt, engine::Transform* pivot, const KnifeMaterials& materials);

struct KnifeRig {
    KnifeController* knife = nullptr;
    BlowTorchController* torch = nullptr;
};
// Builds the knife and the torch at the heating spot (inside a batch, so fields are wired first).
KnifeRig BuildKnifeAndTorch(engine::Runtime& rt);

// Gives the level object kinds their meshes, colliders and behaviours, and registers the wood-chip
// effect and the slicer's new-object step.
void RegisterKnifeContent(engine::Runtime& rt);

}  // namespace content
