#include "content/CaptureScene.h"

#include <vector>

#include "content/World.h"
#include "content/knife/KnifeMeshes.h"
#include "content/ui/Kit.h"
#include "engine/anim/AnimatorController.h"
#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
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
#include "game/knife/CaptureFlow.h"

namespace content {
namespace {

using engine::SceneObject;

// The blade seen from the side: tip along +z, spine up (the game's knife outline, one piece).
constexpr const char* VIDEO_PATH = "video/torch_flame.mp4";  // in the content folder

// Where the knife waits until the first touch starts the timeline.
constexpr glm::vec3 KNIFE_START{-0.9f, 0.3f, 0.f}, KNIFE_START_EULER{0.f, 90.f, 0.f};

const std::vector<glm::vec2> BLADE = {{0.f, -0.085f}, {0.42f, -0.07f}, {0.62f, 0.f}, {0.50f, 0.06f}, {0.f, 0.075f}};

SceneObject* Solid(engine::Runtime& rt, const char* name, engine::Transform* parent, std::shared_ptr<engine::Mesh> mesh,
                   glm::vec4 color, glm::vec3 position = {}) {
    SceneObject* o = rt.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    o->AddComponent<engine::MeshRenderer>(engine::Material::Create(color));
    return o;
}

// A knife whose blade is swapped for a glowing one while it is hot.
struct CaptureKnife {
    SceneObject* root;
    SceneObject* cold;
    SceneObject* hot;
};

CaptureKnife BuildKnife(engine::Runtime& rt, engine::Transform* parent) {
    SceneObject* knife = rt.CreateObject("Knife", parent);
    knife->GetTransform().SetLocalPosition(KNIFE_START);
    knife->GetTransform().SetLocalEulerAngles(KNIFE_START_EULER);
    knife->GetTransform().SetLocalScale(glm::vec3(1.4f));
    auto blade = FlatPiece(BLADE, 0.014f, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f});
    SceneObject* cold = Solid(rt, "Blade", &knife->GetTransform(), blade, {0.78f, 0.8f, 0.84f, 1.f});
    SceneObject* hot = Solid(rt, "Hot Blade", &knife->GetTransform(), blade, {1.f, 0.45f, 0.12f, 1.f});
    Solid(rt, "Handle", &knife->GetTransform(), GridBox({0.03f, 0.07f, 0.3f}, {1, 1, 1}), {0.35f, 0.2f, 0.12f, 1.f},
          {0.f, 0.f, -0.15f});
    hot->SetActive(false);
    return {knife, cold, hot};
}

// Heated at the left (0–2 s), then a flight with two flips to the right, then a rest.
void Script(engine::TimelineDirector& director, const CaptureKnife& knife, SceneObject& completion) {
    director.m_duration = CAPTURE_LENGTH;
    director.m_transformTracks.push_back({&knife.root->GetTransform(),
                                          {{0.f, KNIFE_START, KNIFE_START_EULER, glm::vec3(1.4f)},
                                           {2.f, {-0.9f, 0.4f, 0.f}, {-10.f, 90.f, 0.f}, glm::vec3(1.4f)},
                                           {3.2f, {0.f, 2.2f, 0.f}, {-370.f, 90.f, 0.f}, glm::vec3(1.6f)},
                                           {4.4f, {0.9f, 0.3f, 0.f}, {-720.f, 90.f, 0.f}, glm::vec3(1.4f)},
                                           {CAPTURE_LENGTH, {0.9f, 0.3f, 0.f}, {-720.f, 90.f, 0.f}, glm::vec3(1.4f)}}});
    director.m_activationTracks.push_back({knife.cold, 0.f, 1.2f});
    director.m_activationTracks.push_back({knife.hot, 1.2f, CAPTURE_LENGTH + 1.f});
    auto* done = completion.AddComponent<CPICompletedEvent>();
    director.m_eventKeys.push_back({CAPTURE_LENGTH, "complete", [ref = engine::Ref<CPICompletedEvent>(done)] {
                                        if (CPICompletedEvent* e = ref.Get()) e->TriggerCompleteEvent();
                                    }});
}

// The UI; returns the video panel, which plays and freezes with the sequence.
SceneObject* BuildUi(engine::Runtime& rt) {
    engine::ui::Canvas* canvas = kit::MakeCanvas(rt, "Capture Canvas", 0);
    engine::ui::Image* area = kit::MakeImage(rt, &canvas->Owner(), "Touch Area", {}, {}, {0.f, 0.f, 0.f, 0.f});
    area->GetRectTransform()->Stretch();
    area->Owner().AddComponent<OVGameplay::TouchArea>();

    // A short torch-flame clip framed at the top; it only watches, touches go to the area below it.
    engine::ui::Image* frame = kit::MakeImage(rt, &canvas->Owner(), "Video Frame", {520.f, 328.f}, {0.f, 640.f}, kit::PANEL);
    frame->m_raycastTarget = false;
    engine::ui::Image* picture = kit::MakeImage(rt, &frame->Owner(), "Video", {500.f, 300.f}, {}, {1.f, 1.f, 1.f, 1.f});
    picture->m_raycastTarget = false;
    auto* video = picture->Owner().AddComponent<engine::VideoPlayer>();
    video->m_path = VIDEO_PATH;
    video->m_isLooping = true;

    engine::ui::Text* hint = kit::MakeText(rt, &canvas->Owner(), "Hold Hint", "Hold to play", 72.f, kit::PANEL, {900.f, 120.f},
                                           {0.f, -600.f});
    hint->m_bold = true;
    hint->m_raycastTarget = false;
    hint->Owner().AddComponent<engine::ui::CanvasGroup>();
    kit::AddUiAnimator(&hint->Owner(), engine::LoadController(rt, "anim/capture_hint.json"));
    hint->Owner().AddComponent<CPIFTUE>();

    kit::PopupFrame panel = kit::MakePopupFrame(rt, "Level Complete", "Level complete", {800.f, 600.f});
    panel.root->GetTransform().SetParent(&canvas->Owner().GetTransform(), false);
    auto* screen = panel.root->AddComponent<CPILevelCompleteScreen>();
    engine::ui::Button* next = kit::MakeButton(rt, panel.panel, "Continue", kit::ACCENT, {0.f, -120.f});
    next->m_onClick.AddListener(screen, &CPILevelCompleteScreen::PressedContinue);
    canvas->Owner().AddComponent<CPICanvas>()->m_levelCompleteScreen = panel.root;
    return &frame->Owner();
}

}  // namespace

void BuildCaptureScene(engine::Runtime& rt, engine::Scene&) {
    rt.BeginBatch();
    BuildWorld(rt);
    SceneObject* cameraObject = rt.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetLocalPosition({0.f, 1.4f, -4.5f});
    cameraObject->GetTransform().SetLocalEulerAngles({6.f, 0.f, 0.f});
    cameraObject->AddComponent<engine::Camera>();

    SceneObject* sequence = rt.CreateObject("Capture Sequence");
    CaptureKnife knife = BuildKnife(rt, &sequence->GetTransform());
    Script(*sequence->AddComponent<engine::TimelineDirector>(), knife, *sequence);

    SceneObject* video = BuildUi(rt);
    auto* player = rt.CreateObject("Capture Player")->AddComponent<CPIAnimationPlayer>();
    player->m_sequenceRoots.emplace_back(sequence);
    player->m_sequenceRoots.emplace_back(video);
    player->m_playStopTime = 0.4f;
    rt.EndBatch();
}

}  // namespace content
