#include "content/GameScene.h"

#include "content/PlaceholderWorld.h"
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
    auto* heating = MakeVirtualCamera(rt, r, "CM KnifeHeating", {0.f, 2.2f, -1.6f}, {50.f, 0.f, 0.f}, false);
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
}

}  // namespace content
