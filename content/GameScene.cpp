#include "content/GameScene.h"

#include "content/knife/KnifeContent.h"
#include "content/knife/KnifeCosmetics.h"
#include "content/levels/LevelScenes.h"
#include "content/look/Worlds.h"
#include "content/ui/EconomyTemplates.h"
#include "content/ui/Kit.h"
#include "content/ui/RewardsTemplates.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Framing.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "framework/audio/DefaultMixer.h"
#include "framework/boot/Bootstrap.h"
#include "framework/gameplay/input/TouchArea.h"
#include "framework/gameplay/progression/Experience.h"
#include "framework/gameplay/progression/ExperienceManager.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "framework/gameplay/scenes/SceneHandler.h"
#include "framework/ui/ScreenManager.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameMusic.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/KnifeUpgrades.h"
#include "game/flow/SceneController.h"
#include "game/knife/CutHalfMotion.h"
#include "game/meta/KnifeLookWearer.h"
#include "game/meta/ProgressionLoop.h"

namespace content {
namespace {

// The music under the torch while heating, in dB: the hiss leads by about 6 dB there (measured on
// a recording of level 1), and the music keeps a bed under it.
constexpr float HEATING_MUSIC_DB = -8.f;

engine::VirtualCamera* MakeVirtualCamera(engine::Runtime& rt, engine::Transform* parent, const char* name,
                                         glm::vec3 position, glm::vec3 euler, bool noisy) {
    engine::SceneObject* o = rt.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    auto* cam = o->AddComponent<engine::VirtualCamera>();
    if (noisy) o->AddComponent<engine::NoisePerlin>();
    return cam;
}

// A manager object, inactive until the start-up activates it in its turn.
template <class T>
T* Manager(engine::Runtime& rt, engine::Transform* parent, const char* name, std::vector<engine::Ref<engine::SceneObject>>& order) {
    engine::SceneObject* o = rt.CreateObject(name, parent);
    o->SetActive(false);
    order.emplace_back(o);
    return o->AddComponent<T>();
}

// The covering transition between levels: a full-screen ember-coloured sheet with a mark.
LevelTransition* BuildTransition(engine::Runtime& rt) {
    using namespace engine::ui;
    Canvas* canvas = kit::MakeCanvas(rt, "TransitionCanvas", 50);
    engine::SceneObject* sheet = rt.CreateObject("LevelTransition", &canvas->GetTransform());
    sheet->AddComponent<RectTransform>()->Stretch();
    auto* group = sheet->AddComponent<CanvasGroup>();
    group->m_alpha = 0.f;
    group->m_blocksRaycasts = false;
    Image* fill = kit::MakeImage(rt, sheet, "Fill", {1080.f, 1920.f}, {0.f, 0.f}, {0.93f, 0.42f, 0.2f, 1.f});
    fill->GetComponent<RectTransform>()->Stretch();
    fill->m_raycastTarget = false;
    Image* mark = kit::MakeImage(rt, sheet, "Mark", {360.f, 360.f}, {0.f, 0.f}, {1.f, 0.86f, 0.55f, 1.f}, kit::CircleSprite());
    mark->m_raycastTarget = false;
    auto* transition = sheet->AddComponent<LevelTransition>();
    transition->m_animator = kit::AddUiAnimator(sheet, engine::LoadController(rt, "anim/transition.json"));
    return transition;
}

// The looks the player can wear on the playing knife: the cosmetics (their models stay hidden on
// their stand), their prices and levels for the shop, and the knife dressed in the worn one.
void BuildKnifeLooks(engine::Runtime& rt, const KnifeRig& knife, ProgressionLoop& loop) {
    rt.Instantiate(KNIFE_COSMETICS_TEMPLATE);
    auto* wearer = knife.knife->Owner().AddComponent<KnifeLookWearer>();
    wearer->m_defaultLook = KnifeLooks().front().id;
    for (const KnifeLook& look : KnifeLooks()) {
        loop.m_looks.push_back({look.id, look.price, look.unlockLevel});
        wearer->m_looks.push_back({look.id, look.blade, look.handle, look.fittings, look.bladeSmoothness});
    }
    for (auto* renderer : knife.knife->Owner().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (renderer->Owner().Name() == "Handle") wearer->m_handle = renderer->SharedMaterial();
        if (renderer->Owner().Name() == "Bolster") wearer->m_fittings = renderer->SharedMaterial();
    }
    for (auto* surface : knife.knife->Owner().GetComponentsInChildren<PaintedSurface>(true))
        wearer->m_surfaces.emplace_back(surface);
}

}  // namespace

void BuildGameScene(engine::Runtime& rt, engine::Scene&, OVCore::Bootstrap& bootstrap) {
    engine::SceneObject* main = rt.CreateObject("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<engine::Camera>();
    main->AddComponent<engine::CameraBrain>();

    engine::SceneObject* rig = rt.CreateObject("CameraRig");
    engine::Transform* r = &rig->GetTransform();
    // Looks at the blade from the front, a little above the torch.
    const glm::vec3 blade = KNIFE_HEATING_POSITION + KNIFE_MODEL_HEATING_OFFSET + glm::vec3(-0.3f, 0.f, 0.f);
    auto* heating = MakeVirtualCamera(rt, r, "CM KnifeHeating", blade + glm::vec3(0.17f, 0.42f, -1.75f), {13.f, 0.f, 0.f}, false);
    // Tip to handle (0.97 units) across the view at any shape of window: backs off on a 20:9 phone,
    // comes in on a landscape window until the blade and the torch under it fill the height. At 9:16
    // this is the distance the shot was authored at.
    auto* framing = heating->Owner().AddComponent<engine::FrameSubject>();
    framing->m_subject = blade + glm::vec3(0.17f, 0.f, 0.f);
    framing->m_size = {0.97f, 0.9f};
    framing->m_fill = 0.83f;
    auto* sunset = MakeVirtualCamera(rt, r, "CM Sunset", {2.5f, 2.f, -3.f}, {20.f, -35.f, 0.f}, true);
    auto* complete = MakeVirtualCamera(rt, r, "CM LevelComplete", {1.5f, 1.5f, -2.f}, {25.f, -30.f, 0.f}, true);
    auto* over = MakeVirtualCamera(rt, r, "CM GameOver", {2.5f, 2.f, -3.f}, {20.f, -35.f, 0.f}, false);

    engine::ui::Canvas* screens = kit::MakeCanvas(rt, "GameCanvas", 0);
    LevelTransition* transition = BuildTransition(rt);

    // Managers, activated by the start-up in this order: the screen stack before the game manager
    // pushes its first screen, the store (ready by then) before progress is read.
    std::vector<engine::Ref<engine::SceneObject>> order;
    engine::SceneObject* managers = rt.CreateObject("Managers");
    engine::Transform* m = &managers->GetTransform();
    Manager<OVUserInterface::ScreenManager>(rt, m, "ScreenManager", order);
    Manager<OVGameplay::GameProgressManager>(rt, m, "GameProgressManager", order);
    auto* handler = Manager<OVGameplay::SceneHandler>(rt, m, "SceneHandler", order);
    handler->LoadSettings(rt, SCENE_HANDLER_SETTINGS);
    auto* cameras = Manager<CameraManager>(rt, m, "CameraManager", order);
    cameras->m_knifeHeatingCamera = heating;
    cameras->m_sunsetCamera = sunset;
    cameras->m_levelCompleteCamera = complete;
    cameras->m_gameoverCamera = over;
    Manager<GameStateManager>(rt, m, "GameStateManager", order);
    ProgressionLoop* progression = nullptr;
    if (GameplayConfig::Progression()) {
        // Before the game manager pushes the start screen, whose upgrade buttons need their upgrades.
        Manager<OVGameplay::SimpleBank>(rt, m, "SimpleBank", order);
        Manager<OVGameplay::UpgradeManager>(rt, m, "UpgradeManager", order);
        // The experience keeps its level and points in the save store.
        auto* xp = Manager<OVGameplay::Experience>(rt, m, "Experience", order);
        xp->m_xpData = LoadExpData(rt);
        xp->Owner().AddComponent<OVGameplay::ExperienceManager>()->m_saveBetweenBoots = true;
        progression = Manager<ProgressionLoop>(rt, m, "ProgressionLoop", order);
        for (const char* name : KnifeUpgrades::PLAYABLE)
            if (auto asset = LoadUpgradeAsset(rt, name))
                progression->m_upgrades.push_back({name, asset, std::string_view(name) == KnifeUpgrades::OFFLINE_EARNINGS});
    }
    Manager<GameManager>(rt, m, "GameManager", order)->m_canvas = screens;
    auto* controller = Manager<SceneController>(rt, m, "SceneController", order);
    controller->m_transition = transition;
    controller->m_useTransition = true;
    bootstrap.m_sceneExecutionOrder = order;

    BuildWorld(rt);
    auto* music = rt.CreateObject("Music")->AddComponent<GameMusic>();
    // While the blade heats the torch's hiss is what the player listens to: the music steps back.
    music->m_heatingMix = OVAudio::BuildDefaultMix(engine::AudioSystem::For(rt), "Heating", HEATING_MUSIC_DB, 0.f);
    rt.CreateObject("CutImpact")->AddComponent<CutImpact>();

    KnifeRig knife = BuildKnifeAndTorch(rt);
    if (progression) BuildKnifeLooks(rt, knife, *progression);
    // The travelling shots follow the knife's camera target; the game-over shot starts where the sunset
    // shot is and keeps watching it.
    engine::Ref<engine::SceneObject> target(&knife.knife->m_camTarget->Owner());
    sunset->m_follow = target;
    sunset->m_followOffset = {1.15f, 1.75f, -2.3f};
    sunset->m_lookAt = target;
    sunset->m_lookAtOffset = {0.f, 0.f, 1.4f};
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
