#include "content/GameScene.h"

#include "content/PlaceholderWorld.h"
#include "content/knife/KnifeContent.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Ui.h"
#include "framework/gameplay/TouchArea.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "game/CameraManager.h"
#include "game/GameStateManager.h"

namespace content {
namespace {

engine::VirtualCamera* MakeVirtualCamera(engine::Runtime& rt, engine::Transform* parent, const char* name,
                                         glm::vec3 position, glm::vec3 euler, bool noisy) {
    engine::SceneObject* o = rt.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    auto* cam = o->AddComponent<engine::VirtualCamera>();
    if (noisy) o->AddComponent<engine::NoisePerlin>();
    return cam;
}

}  // namespace

void BuildGameScene(engine::Runtime& rt, engine::Scene&) {
    engine::SceneObject* main = rt.CreateObject("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<engine::Camera>();
    main->AddComponent<engine::CameraBrain>();

    engine::SceneObject* rig = rt.CreateObject("CameraRig");
    engine::Transform* r = &rig->GetTransform();
    // Looks at the blade from the front, a little above the torch.
    const glm::vec3 blade = KNIFE_HEATING_POSITION + KNIFE_MODEL_HEATING_OFFSET + glm::vec3(-0.3f, 0.f, 0.f);
    auto* heating = MakeVirtualCamera(rt, r, "CM KnifeHeating", blade + glm::vec3(0.17f, 0.42f, -1.75f), {13.f, 0.f, 0.f}, false);
    auto* sunset = MakeVirtualCamera(rt, r, "CM Sunset", {2.5f, 2.f, -3.f}, {20.f, -35.f, 0.f}, true);
    auto* complete = MakeVirtualCamera(rt, r, "CM LevelComplete", {1.5f, 1.5f, -2.f}, {25.f, -30.f, 0.f}, true);
    auto* over = MakeVirtualCamera(rt, r, "CM GameOver", {2.5f, 2.f, -3.f}, {20.f, -35.f, 0.f}, false);

    engine::SceneObject* managers = rt.CreateObject("Managers");
    auto* cameras = managers->AddComponent<CameraManager>();
    cameras->m_knifeHeatingCamera = heating;
    cameras->m_sunsetCamera = sunset;
    cameras->m_levelCompleteCamera = complete;
    cameras->m_gameoverCamera = over;
    managers->AddComponent<GameStateManager>();

    BuildPlaceholderWorld(rt);

    KnifeRig knife = BuildKnifeAndTorch(rt);
    // The travelling shots follow the knife's camera target; the game-over shot starts where the sunset
    // shot is and keeps watching it.
    engine::Ref<engine::SceneObject> target(&knife.knife->m_camTarget->Owner());
    sunset->m_follow = target;
    sunset->m_followOffset = {1.6f, 1.0f, -1.9f};
    sunset->m_lookAt = target;
    sunset->m_lookAtOffset = {0.f, 0.f, 1.2f};
    complete->m_follow = target;
    complete->m_followOffset = {1.2f, 0.7f, -1.4f};
    complete->m_lookAt = target;
    over->m_lookAt = target;

    // The floor under the heating spot: a piece that drops off the blade lands here.
    engine::SceneObject* floor = rt.CreateObject("HeatingFloor");
    floor->GetTransform().SetLocalPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<engine::BoxCollider>()->SetSize({6.f, 1.f, 6.f});

    // A finger anywhere on the screen plays the torch; screens above it take their own presses.
    engine::SceneObject* touch = rt.CreateObject("TouchCanvas");
    touch->AddComponent<engine::ui::RectTransform>();
    touch->AddComponent<engine::ui::Canvas>()->m_sortOrder = -10;
    engine::SceneObject* area = rt.CreateObject("TouchArea", &touch->GetTransform());
    area->AddComponent<engine::ui::RectTransform>()->Stretch();
    area->AddComponent<engine::ui::Image>()->m_color = glm::vec4(0.f);
    area->AddComponent<OVGameplay::TouchArea>();
}

}  // namespace content
