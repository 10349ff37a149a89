#include "content/CaptureScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/trigonometric.hpp>

#include "content/look/Worlds.h"
#include "content/knife/KnifeContent.h"
#include "content/knife/KnifeMeshes.h"
#include "content/ui/Kit.h"
#include "engine/anim/AnimatorController.h"
#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/timeline/TimelineDirector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/video/VideoPlayer.h"
#include "framework/gameplay/input/TouchArea.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/BladeGlow.h"
#include "game/knife/CaptureFlow.h"
#include "game/knife/KnifeEffects.h"

namespace content {
namespace {

using engine::SceneObject;

// The blade seen from the side: tip along +z, spine up (the game's knife outline, one piece).
constexpr const char* VIDEO_PATH = "video/torch_flame.mp4";  // in the content folder

// Where the knife waits until the first touch starts the timeline, and where its flight ends.
constexpr glm::vec3 KNIFE_START{-0.7f, 0.3f, 0.f}, KNIFE_START_EULER{0.f, 90.f, 0.f};
constexpr glm::vec3 KNIFE_END{0.55f, 0.3f, 0.f};
constexpr float KNIFE_SCALE = 1.4f;
// What the camera keeps in view across the flight, in x at the knife's depth: from behind the
// handle at the start to past the tip at the end, with a margin.
constexpr float VIEW_LEFT = -1.45f, VIEW_RIGHT = 1.65f;
constexpr glm::vec3 CAMERA_AT{0.1f, 1.4f, -4.5f};
constexpr float CAMERA_PITCH = 6.f;
// How hot the heated blade looks: the game's heat paint at its glowing orange, laid all over as
// thickly as a good heating lays it (thicker goes yellow-white).
constexpr float CAPTURE_HEAT = 0.4f, CAPTURE_PAINT_ALPHA = 0.7f;
constexpr int HOT_PAINT_SIZE = 32;  // one colour all over: a small texture does

SceneObject* Solid(engine::Runtime& rt, const char* name, engine::Transform* parent, std::shared_ptr<engine::Mesh> mesh,
                   glm::vec4 color, glm::vec3 position = {}) {
    SceneObject* o = rt.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    o->AddComponent<engine::MeshRenderer>(engine::Material::Create(color));
    return o;
}

// The game's knife, twice: cold steel, and a copy heated the way the game shows heat (the heat paint
// shaded as glowing steel, and the halo of a hot blade); the timeline swaps them.
struct CaptureKnife {
    // The root carries all the motion; both blades are its children, so whichever is showing
    // follows it.
    SceneObject* root;
    SceneObject* cold;
    SceneObject* hot;
};

SceneObject* HeatedModel(engine::Runtime& rt, engine::Transform* parent) {
    SceneObject* pivot = rt.CreateObject("Hot Knife", parent);
    const KnifeMaterials materials = DefaultKnifeMaterials();
    const KnifeModelParts parts = BuildKnifeModel(rt, &pivot->GetTransform(), materials);
    glm::vec4 heat = HeatGradient().Evaluate(CAPTURE_HEAT);
    heat.a = CAPTURE_PAINT_ALPHA;
    std::vector<engine::Ref<PaintedSurface>> surfaces;
    for (SceneObject* piece : {parts.bladeTop, parts.bladeBottom}) {
        auto* paint = piece->AddComponent<engine::PaintableTexture>();
        paint->m_width = paint->m_height = HOT_PAINT_SIZE;
        paint->m_initialColor = heat;
        auto* surface = piece->AddComponent<PaintedSurface>();
        surface->m_baseColor = materials.blade->m_color;
        surfaces.emplace_back(surface);
    }
    auto* halo = rt.CreateObject("BladeHalo", &pivot->GetTransform())->AddComponent<engine::ParticleSystem>();
    halo->m_blend = engine::ParticleBlend::Additive;
    halo->m_playOnStart = false;
    auto* glow = pivot->AddComponent<BladeGlow>();
    glow->m_halo = halo;
    glow->m_blade = &pivot->GetTransform();
    glow->m_surfaces = std::move(surfaces);
    glow->m_fullTexels = 2 * HOT_PAINT_SIZE * HOT_PAINT_SIZE;  // every texel of both pieces is hot
    return pivot;
}

CaptureKnife BuildKnife(engine::Runtime& rt, engine::Transform* parent) {
    SceneObject* knife = rt.CreateObject("Knife", parent);
    knife->GetTransform().SetLocalPosition(KNIFE_START);
    knife->GetTransform().SetLocalEulerAngles(KNIFE_START_EULER);
    knife->GetTransform().SetLocalScale(glm::vec3(KNIFE_SCALE));
    SceneObject* cold = rt.CreateObject("Cold Knife", &knife->GetTransform());
    BuildKnifeModel(rt, &cold->GetTransform(), DefaultKnifeMaterials());
    SceneObject* hot = HeatedModel(rt, &knife->GetTransform());
    hot->SetActive(false);
    return {knife, cold, hot};
}

// The camera backs off on a narrow screen until the whole flight is in view.
void PlaceCamera(engine::Runtime& rt, engine::Camera& camera) {
    const engine::InputState& input = rt.GetInput();
    const float aspect = input.ScreenHeight() > 0 ? static_cast<float>(input.ScreenWidth()) / static_cast<float>(input.ScreenHeight()) : 1.f;
    const float halfWidth = std::max(VIEW_RIGHT - CAMERA_AT.x, CAMERA_AT.x - VIEW_LEFT);
    const float tanHalf = std::tan(glm::radians(camera.m_fieldOfView) * 0.5f);
    const float depth = std::max(-CAMERA_AT.z, halfWidth / (tanHalf * aspect));
    // Backing off along the view keeps the same picture, only wider.
    const float pitch = glm::radians(CAMERA_PITCH);
    const glm::vec3 back{0.f, std::sin(pitch), -std::cos(pitch)};
    camera.GetTransform().SetLocalPosition(CAMERA_AT + back * (depth + CAMERA_AT.z) / std::cos(pitch));
    camera.GetTransform().SetLocalEulerAngles({CAMERA_PITCH, 0.f, 0.f});
}

// The torch-flame clip plays on a board standing on the ground behind the flight, lit by the flame
// itself rather than by the sun.
SceneObject* BuildClipBoard(engine::Runtime& rt) {
    SceneObject* board = rt.CreateObject("Clip Board");
    board->GetTransform().SetLocalPosition({-1.1f, 0.f, 4.f});
    board->GetTransform().SetLocalEulerAngles({0.f, -10.f, 0.f});
    const glm::vec4 wood{0.42f, 0.29f, 0.2f, 1.f};
    for (float x : {-0.8f, 0.8f})
        Solid(rt, "Post", &board->GetTransform(), engine::shapes::Box({0.1f, 2.2f, 0.1f}), wood, {x, 1.1f, 0.06f});
    Solid(rt, "Frame", &board->GetTransform(), engine::shapes::Box({1.86f, 1.14f, 0.06f}), wood, {0.f, 1.6f, 0.f});
    SceneObject* screen = rt.CreateObject("Video", &board->GetTransform());
    screen->GetTransform().SetLocalPosition({0.f, 1.6f, -0.035f});
    screen->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::shapes::Box({1.7f, 1.f, 0.01f}));
    auto material = engine::Material::Create({1.f, 1.f, 1.f, 1.f}, false);
    screen->AddComponent<engine::MeshRenderer>(material);
    auto* video = screen->AddComponent<engine::VideoPlayer>();
    video->m_path = VIDEO_PATH;
    video->m_isLooping = true;
    return board;
}

// Heated at the left (0–2 s), then a flight with two flips to the right, then a rest.
void Script(engine::TimelineDirector& director, const CaptureKnife& knife, SceneObject& completion) {
    director.m_duration = CAPTURE_LENGTH;
    director.m_transformTracks.push_back({&knife.root->GetTransform(),
                                          {{0.f, KNIFE_START, KNIFE_START_EULER, glm::vec3(KNIFE_SCALE)},
                                           {2.f, KNIFE_START + glm::vec3(0.f, 0.1f, 0.f), {-10.f, 90.f, 0.f}, glm::vec3(KNIFE_SCALE)},
                                           {3.2f, {-0.1f, 2.2f, 0.f}, {-370.f, 90.f, 0.f}, glm::vec3(KNIFE_SCALE * 1.14f)},
                                           {4.4f, KNIFE_END, {-720.f, 90.f, 0.f}, glm::vec3(KNIFE_SCALE)},
                                           {CAPTURE_LENGTH, KNIFE_END, {-720.f, 90.f, 0.f}, glm::vec3(KNIFE_SCALE)}}});
    director.m_activationTracks.push_back({knife.cold, 0.f, 1.2f});
    director.m_activationTracks.push_back({knife.hot, 1.2f, CAPTURE_LENGTH + 1.f});
    auto* done = completion.AddComponent<CPICompletedEvent>();
    director.m_eventKeys.push_back({CAPTURE_LENGTH, "complete", [ref = engine::Ref<CPICompletedEvent>(done)] {
                                        if (CPICompletedEvent* e = ref.Get()) e->TriggerCompleteEvent();
                                    }});
}

// The touch area, the hint and the level-complete panel.
void BuildUi(engine::Runtime& rt) {
    engine::ui::Canvas* canvas = kit::MakeCanvas(rt, "Capture Canvas", 0);
    engine::ui::Image* area = kit::MakeImage(rt, &canvas->Owner(), "Touch Area", {}, {}, {0.f, 0.f, 0.f, 0.f});
    area->GetRectTransform()->Stretch();
    area->Owner().AddComponent<OVGameplay::TouchArea>();

    engine::ui::Text* hint = kit::MakeText(rt, &canvas->Owner(), "Hold Hint", "Hold to play", 72.f, kit::PANEL, {900.f, 120.f},
                                           {0.f, -600.f});
    hint->m_bold = true;
    hint->m_raycastTarget = false;
    hint->Owner().AddComponent<engine::ui::CanvasGroup>();
    kit::AddUiAnimator(&hint->Owner(), engine::LoadController(rt, "anim/capture_hint.json"));
    hint->Owner().AddComponent<CPIFTUE>();

    // Title and button fill the panel: its height is theirs and the margins between them.
    constexpr glm::vec2 PANEL_SIZE{800.f, 440.f};
    kit::PopUpFrame panel = kit::MakePopUpFrame(rt, "Level Complete", "Level complete", PANEL_SIZE);
    panel.root->GetTransform().SetParent(&canvas->Owner().GetTransform(), false);
    auto* screen = panel.root->AddComponent<CPILevelCompleteScreen>();
    engine::ui::Button* next = kit::MakeButton(rt, panel.panel, "Continue", kit::ACCENT, {0.f, -PANEL_SIZE.y * 0.5f + 130.f});
    next->m_onClick.Add(screen, &CPILevelCompleteScreen::PressedContinue);
    canvas->Owner().AddComponent<CPICanvas>()->m_levelCompleteScreen = panel.root;
}

}  // namespace

void BuildCaptureScene(engine::Runtime& rt, engine::Scene&) {
    rt.BeginBatch();
    BuildWorld(rt);
    DressWorld(rt, nullptr, "workshop", 40.f);
    SceneObject* cameraObject = rt.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    PlaceCamera(rt, *cameraObject->AddComponent<engine::Camera>());

    SceneObject* sequence = rt.CreateObject("Capture Sequence");
    CaptureKnife knife = BuildKnife(rt, &sequence->GetTransform());
    Script(*sequence->AddComponent<engine::TimelineDirector>(), knife, *sequence);

    SceneObject* video = BuildClipBoard(rt);
    BuildUi(rt);
    auto* player = rt.CreateObject("Capture Player")->AddComponent<CPIAnimationPlayer>();
    player->m_sequenceRoots.emplace_back(sequence);
    player->m_sequenceRoots.emplace_back(video);
    player->m_playStopTime = 0.4f;
    rt.EndBatch();
}

}  // namespace content
