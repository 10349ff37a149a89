/*
 * Builds a scene where taps on three UI discs score points and taps on a bell in the 3D world
 * count rings. A disc's button calls DiscBoard::Tap, which raises the score, reports a stage to
 * the progress manager and shows the popup when a level is complete. The bell has no button: it
 * watches the pointer itself and casts a ray through the camera. Both counts are kept in the save
 * store, where Progress reads them. AutoTapper sends pointer events through the input state, so
 * its taps take the same path as a finger's.
 */
#include "TapDiscs.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFile.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "framework/core/Orvane.h"
#include "framework/gameplay/motion/MotionRoutines.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/ui/PopUpBase.h"
#include "framework/ui/UiKit.h"

namespace discs {
namespace {

namespace kit = OVUserInterface::kit;
using OVGameplay::GameProgressManager;

// Names the popup template: TapDiscsGame registers the builder under this path and Tap shows the
// popup by it, so both must use the same string.
constexpr const char* LEVEL_POPUP = "Prefabs/Popups/PopUpLevelComplete";

// The game's own bucket: every key the game writes is registered by exactly one bucket.
class DiscsBucket : public OVCore::SaveData::KeyListBucket {
public:
    std::string GetBucketKey() const override { return "BUCKET_DISCS"; }
    const std::vector<std::string>& Keys() const override {
        // Static, because the caller gets a reference that must outlive the call. A new key of the
        // game's own has to be added here.
        static const std::vector<std::string> keys = {KEY_SCORE, KEY_RINGS};
        return keys;
    }
};

// A short falling chirp, made in code.
OVAudio::AudioClipReference PopSound() {
    // The samples are computed on the first call only; later taps share the same clip.
    static const engine::AudioClipPtr clip = [] {
        // A tenth of a second of sound: at 44,100 samples a second this would be 4,410 frames.
        const int frames = engine::AudioClip::FREQUENCY / 10;
        std::vector<float> samples(frames);
        for (int i = 0; i < frames; ++i) {
            const float t = static_cast<float>(i) / engine::AudioClip::FREQUENCY;
            // Falls in a straight line from 1 to almost 0, so the sound does not end in a click.
            const float fade = 1.f - static_cast<float>(i) / static_cast<float>(frames);
            // The pitch heard is the rate of change of the phase, 900 - 5000t, not the bracket
            // itself: it slides from 900 Hz at the start to about 400 Hz at 0.1 s. The factor 0.4
            // keeps the samples well inside the range -1 to 1.
            samples[i] = 0.4f * fade * std::sin(6.2831853f * (900.f - 2500.f * t) * t);
        }
        return engine::AudioClip::FromFloat("pop", 1, std::move(samples));
    }();
    return {clip, 0.8f};
}

// The bell's ring, read once from the WAV file the game ships in its sounds folder. A file that is
// missing or unreadable is logged by the loader and leaves the bell silent.
const engine::AudioClipPtr& BellClip() {
    // An empty result is kept as well, so a failed load is not tried again in the same run.
    static const engine::AudioClipPtr clip = engine::LoadAudioClip(std::filesystem::path(TAP_DISCS_SOUNDS) / "bell.wav");
    return clip;
}

// The level-complete popup: the framework's popup frame and a button that closes it.
class PopUpLevelComplete : public OVCore::UI::PopUpBase {};

engine::SceneObject* BuildLevelPopUp(engine::Runtime& rt) {
    kit::PopUpFrame frame = kit::MakePopUpFrame(rt, "PopUpLevelComplete", "Level complete!", {860.f, 700.f});
    auto* popup = frame.root->AddComponent<PopUpLevelComplete>();
    // The cast makes the object's type match the class of the member function, which belongs to
    // the popup base.
    kit::MakeButton(rt, frame.panel, "Next", kit::POSITIVE, {0.f, -170.f})
        ->OnClick()
        .Add(static_cast<OVCore::UI::PopUpBase*>(popup), &OVCore::UI::PopUpBase::OnClosedPopUpPressed);
    return frame.root;
}

// The score line, the discs and what a tap does.
class DiscBoard : public engine::Component {
public:
    // BuildMain fills both handles after adding the component; Show skips one that is empty or
    // whose text has gone.
    engine::Ref<engine::ui::Text> m_score;
    engine::Ref<engine::ui::Text> m_level;

    void OnStart() override { Show(); }

    void Tap(engine::Transform* disc) {
        Orvane::IncrementAndSetInt(KEY_SCORE);
        StartRoutine(OVGameplay::MotionRoutines::ScaleTo(disc, glm::vec3(1.35f), glm::vec3(1.f), 0.35f,
                                                         OVGameplay::MotionRoutines::Type::OUT_BACK));
        Orvane::PlayOneShotSFX(PopSound());
        // Each tap reports one stage, with ten to a level: taps 1 to 9 only score, and the tenth
        // also saves and opens the popup.
        if (GameProgressManager::Instance()->CompleteStage(POINTS_PER_LEVEL, 0)) {
            Orvane::Save();
            OVCore::UI::PopUpBase::ShowPopUp<PopUpLevelComplete>(LEVEL_POPUP);
        }
        // Comes last so that the labels show the new score and, after a completed level, the new
        // level.
        Show();
    }

private:
    void Show() {
        if (auto* t = m_score.Get()) t->SetText(std::to_string(Orvane::GetInt(KEY_SCORE, 0)));
        // Levels count from 0 in the manager and from 1 on screen. Progress adds the same 1.
        if (auto* t = m_level.Get()) t->SetText("Level " + std::to_string(GameProgressManager::CurrentLevel() + 1));
    }
};

// A world object, not a control: the finger finds it through the physics world, under the camera.
class Bell : public engine::Component {
public:
    engine::Ref<engine::Camera> m_camera;

    void OnUpdate() override {
        engine::InputState& input = GetRuntime().GetInput();
        engine::Camera* camera = m_camera.Get();
        // The ray knows nothing of the UI, so without the popup test a tap on an open popup could
        // ring the bell behind it.
        if (!camera || !input.GetPointerDown() || OVCore::UI::PopUpBase::IsTherePopUpActive()) return;
        engine::RaycastHit hit;
        const glm::vec2 screen(static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight()));
        // The hit is read only when the pick succeeded, and the collider must be this object's
        // own, so a tap on another collider is ignored.
        if (!engine::Physics::PickAtScreenPoint(*camera, input.PointerPosition(), screen, hit) || &hit.collider->Owner() != &Owner())
            return;
        Orvane::IncrementAndSetInt(KEY_RINGS);
        Orvane::PlayOneShotSFX({BellClip(), 0.9f});
        StartRoutine(OVGameplay::MotionRoutines::ScaleTo(&GetTransform(), glm::vec3(1.25f), glm::vec3(1.f), 0.3f,
                                                         OVGameplay::MotionRoutines::Type::OUT_BACK));
    }
};

// Plays without a player: taps a disc every few frames (the bell every fourth time) and presses
// "Next" on the popup.
class AutoTapper : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::RectTransform>> m_discs;
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<engine::Transform> m_bell;

    void OnUpdate() override {
        engine::InputState& input = GetRuntime().GetInput();
        // A tap takes two updates: the press goes out in one and the release in the next, at the
        // same point. The release update does not advance m_frame, so presses come nine updates
        // apart, for example at updates 8 and 17.
        if (m_down) {
            input.PointerUp(0, m_at);
            m_down = false;
            return;
        }
        if (++m_frame % 8 != 0) return;
        engine::ui::RectTransform* target = nullptr;
        // Numbers the turns 1, 2, 3 and so on. With three discs, turns 1 to 3 tap discs 1, 2 and
        // 0, turn 4 taps the bell, and turn 5 goes on with disc 2.
        const int tap = m_frame / 8;
        if (OVCore::UI::PopUpBase::IsTherePopUpActive()) {
            // Finds the button BuildLevelPopUp makes. If it is not there, the turn passes without
            // a tap.
            if (engine::SceneObject* next = GetRuntime().Find("Next Button"))
                target = next->GetComponent<engine::ui::RectTransform>();
        } else if (tap % 4 == 0 && m_camera && m_bell) {
            const glm::vec2 screen(static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight()));
            // Projects with the same camera and screen size that Bell uses for its ray, so the
            // press lands on the bell's centre.
            const glm::vec3 at = m_camera->WorldToScreenPoint(m_bell->Position(), screen);
            m_at = {at.x, at.y};
            input.PointerDown(0, m_at);
            m_down = true;
            return;
        } else if (!m_discs.empty()) {
            target = m_discs[static_cast<size_t>(tap) % m_discs.size()].Get();
        }
        // The popup's button or the disc may have gone; m_down stays false, so no release follows.
        if (!target) return;
        m_at = target->ScreenRect().Center();
        input.PointerDown(0, m_at);
        m_down = true;
    }

private:
    int m_frame = 0;
    bool m_down = false;
    // The point of the last press, kept for its release.
    glm::vec2 m_at{};
};

// The bell hangs in the world above the discs: a lit sphere with a collider the finger can find.
engine::SceneObject* BuildBell(engine::Runtime& rt, engine::Camera*& camera) {
    engine::SceneObject* eye = rt.CreateObject("Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetLocalPosition({0.f, 0.f, -10.f});
    camera = eye->AddComponent<engine::Camera>();
    camera->m_clearColor = {0.16f, 0.20f, 0.32f, 1.f};  // the backdrop: the canvas over it is clear
    rt.CreateObject("Light")->AddComponent<engine::Light>();

    engine::SceneObject* bell = rt.CreateObject("Bell");
    bell->GetTransform().SetLocalPosition({0.f, 2.2f, 0.f});
    bell->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::shapes::Sphere(0.9f, 24, 16));
    bell->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>(kit::GOLD));
    // The same radius as the mesh, so the area that answers a tap is the sphere the player sees.
    bell->AddComponent<engine::SphereCollider>()->SetRadius(0.9f);
    bell->AddComponent<Bell>()->m_camera = engine::Ref<engine::Camera>(camera);
    return bell;
}

void BuildMain(engine::Runtime& rt, engine::Scene&, OVCore::Bootstrap& boot, bool autoTap) {
    engine::Camera* camera = nullptr;
    engine::SceneObject* bell = BuildBell(rt, camera);
    engine::ui::Canvas* canvas = kit::MakeCanvas(rt, "Board", 0);
    engine::SceneObject* c = &canvas->Owner();

    // The progress manager reads the saved level when the start-up activates it.
    engine::SceneObject* managers = rt.CreateObject("Managers");
    // Stays inactive until the start-up reaches it in the execution order list, so the manager
    // does not run while the scene is still being built.
    managers->SetActive(false);
    managers->AddComponent<GameProgressManager>();
    boot.m_sceneExecutionOrder.emplace_back(managers);

    auto* board = c->AddComponent<DiscBoard>();
    engine::ui::Text* level = kit::MakeText(rt, c, "Level", "", 72.f, kit::MUTED, {900.f, 100.f}, {0.f, 760.f});
    engine::ui::Text* score = kit::MakeText(rt, c, "Score", "", 160.f, kit::WHITE, {900.f, 200.f}, {0.f, 600.f});
    board->m_level = engine::Ref<engine::ui::Text>(level);
    board->m_score = engine::Ref<engine::ui::Text>(score);

    std::vector<engine::Ref<engine::ui::RectTransform>> discs;
    const glm::vec4 colours[] = {kit::ACCENT, kit::GOLD, kit::POSITIVE};
    for (int i = 0; i < 3; ++i) {
        // Centres the discs at x = -330, 0 and 330; at 300 wide, this leaves gaps of 30 between
        // them.
        const glm::vec2 at{-330.f + 330.f * static_cast<float>(i), -100.f};
        engine::ui::Image* disc = kit::MakeImage(rt, c, "Disc " + std::to_string(i), {300.f, 300.f}, at, colours[i], kit::CircleSprite());
        auto* button = disc->Owner().AddComponent<engine::ui::Button>();
        // Checked handles: a callback never reaches an object that has gone.
        engine::Ref<DiscBoard> tapped(board);
        engine::Ref<engine::Transform> pop(&disc->GetTransform());
        // Holds its own copies of the two handles, so each button stays tied to its own disc after
        // the loop ends.
        button->OnClick().Add([tapped, pop] {
            if (tapped && pop) tapped->Tap(pop.Get());
        });
        discs.emplace_back(disc->GetRectTransform());
    }
    if (autoTap) {
        auto* bot = c->AddComponent<AutoTapper>();
        bot->m_discs = discs;
        bot->m_camera = engine::Ref<engine::Camera>(camera);
        bot->m_bell = engine::Ref<engine::Transform>(&bell->GetTransform());
    }
}

}  // namespace

OVCore::GameStart TapDiscsGame(bool autoTap) {
    OVCore::GameStart game;
    game.name = "tap-discs";
    game.buckets = [](OVCore::GameStart::Buckets& buckets) { buckets.push_back(std::make_unique<DiscsBucket>()); };
    game.firstScene = "Main";
    game.buildFirstScene = [autoTap](engine::Runtime& rt, engine::Scene& scene, OVCore::Bootstrap& boot) {
        // Registered before the scene is built, so the template is there by the time a tap can
        // complete a level.
        rt.RegisterTemplate(LEVEL_POPUP, BuildLevelPopUp);
        BuildMain(rt, scene, boot, autoTap);
    };
    return game;
}

std::string Progress() {
    return "score " + std::to_string(Orvane::GetInt(KEY_SCORE, 0)) + " level " +
           std::to_string(GameProgressManager::CurrentLevel() + 1) + " rings " + std::to_string(Orvane::GetInt(KEY_RINGS, 0));
}

// Loads the clip if the bell has not rung yet, so it can be asked for before any tap.
std::string BellSound() {
    const engine::AudioClipPtr& clip = BellClip();
    if (!clip) return "none";
    char length[32];
    // Two decimals, so a clip of one and a half seconds reads "1.50 s".
    std::snprintf(length, sizeof length, "%.2f s", static_cast<double>(clip->Length()));
    return clip->Name() + ", " + length;
}

}  // namespace discs
