#pragma once
// A whole level on a fixed step: the game scene (knife, torch, touch area, cameras, game states), one
// data level, its markers handed to the game manager, and stub screens the knife can end on.
#include <string>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/knife/KnifeContent.h"
#include "content/levels/LevelScenes.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Ui.h"
#include "framework/ui/ScreenManager.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/GameScreenManager.h"
#include "game/flow/GameStateManager.h"
#include "game/knife/KnifeController.h"

// Four sheets, two blocks, the end trigger 9 m after the start and the level's end 14 m after it.
inline constexpr const char* TEST_LEVEL = R"({
  "name": "KnifeTestLevel",
  "root": {"start": [0, 0, 0], "end": [0, 0, 14], "endForward": [0, 0, 1]},
  "objects": [
    {"kind": "track", "name": "Track", "position": [0, -0.1, 7], "size": [1.6, 0.2, 16]},
    {"kind": "start_marker", "name": "Start", "position": [0, 0.05, 1]},
    {"kind": "paper", "name": "Paper 1", "position": [0, 0.5, 3], "size": [1.2, 1.0, 0.02]},
    {"kind": "paper", "name": "Paper 2", "position": [0, 0.5, 4], "size": [1.2, 1.0, 0.02]},
    {"kind": "block", "name": "Block 1", "position": [0, 0.45, 6], "size": [0.8, 0.9, 0.5]},
    {"kind": "block", "name": "Block 2", "position": [0, 0.45, 7.5], "size": [0.8, 0.9, 0.5]},
    {"kind": "end_trigger", "name": "EndOfLevel", "position": [0, 1.0, 10], "size": [3, 2, 0.5]},
    {"kind": "stab_target", "name": "StabTarget", "position": [0, 0.6, 12], "size": [0.8, 1.2, 0.8]}
  ]
})";

class KnifeLevel : public ::testing::Test {
protected:
    // The level played; a fixture for other objects on the same track replaces it.
    virtual std::string LevelText() const { return TEST_LEVEL; }

    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.contentDir = content::ContentDir();
        return o;
    }

    void SetUp() override {
        GameplayConfig::SetInstance(nullptr);
        AssetsConfig::SetInstance(nullptr);
        content::RegisterAll(rt);
        // The test level stands in for the first level, so the game's own loop loads it.
        std::string level = LevelText();
        level.replace(level.find("KnifeTestLevel"), 14, "Level01");
        ASSERT_TRUE(content::RegisterLevelScene(rt, level, "Level01.json"));
        for (const char* path : {"Prefabs/Screens/StartScreen", "Prefabs/Screens/GameScreen",
                                 "Prefabs/Screens/LevelCompleteScreen", "Prefabs/Screens/GameOverScreen"})
            rt.RegisterTemplate(path, [path](engine::Runtime& r) {
                engine::SceneObject* o = r.CreateObject(std::string(path).substr(std::string(path).rfind('/') + 1));
                o->AddComponent<engine::ui::RectTransform>()->Stretch();
                o->AddComponent<OVUserInterface::Screen>();
                return o;
            });
        rt.LoadSceneAsync(content::GAME_SCENE, engine::LoadSceneMode::Single);
        // Start-up, then the stage's load request, then its completion a frame later.
        rt.RunFrames(4);
        ASSERT_EQ(CurrentScreen(), "StartScreen");
        knife = rt.FindObjectOfType<KnifeController>();
        ASSERT_NE(knife, nullptr);
        GameManager* gm = GameManager::Instance();
        gm->RegisterStart(rt.Find("Start"));
        gm->RegisterStabObject(rt.Find("StabTarget"));
        engine::SceneObject* end = rt.CreateObject("LevelEnd");
        end->GetTransform().SetPosition(gm->StartPos() + glm::vec3(0.f, 0.f, 14.f));
        gm->RegisterEnd(end);
        GameplayEvents::KnifeSlicedObjectEvent.Add(this, [this] { ++slicedEvents; });
        rt.Step();
        states()->SetState(GameStates::INTRO);
        rt.Step();
    }

    void TearDown() override { GameplayEvents::KnifeSlicedObjectEvent.Remove(this); }

    GameStateManager* states() { return GameStateManager::Instance(); }

    std::string CurrentScreen() {
        OVUserInterface::Screen* s = OVUserInterface::ScreenManager::Instance()->GetCurrentScreen();
        return s ? s->Owner().Name() : std::string();
    }

    // Pointer pixels of the screen centre; torch moves 30 × frame time × drag ÷ width per frame.
    glm::vec2 m_pointer{270.f, 480.f};
    void Down() {
        rt.GetInput().PointerDown(0, m_pointer);
        rt.Step();
    }
    void Up() {
        rt.GetInput().PointerUp(0, m_pointer);
        rt.Step();
    }
    // One frame with the finger moved by `delta` pixels (zero: held still).
    void Frame(glm::vec2 delta = {}) {
        m_pointer += delta;
        rt.GetInput().PointerMove(0, m_pointer);
        rt.Step();
    }
    // Sweeps the torch over the whole blade in rows, moving every frame (the flame stays cool).
    void HeatWell() {
        const float perFrame = 14.f;  // pixels: 0.013 m of torch travel a frame
        Frame({-0.f, 0.f});
        // From the blade centre to the tip's corner at the bottom, then rows back and forth upwards.
        for (int i = 0; i < 24; ++i) Frame({-perFrame, 0.f});
        for (int i = 0; i < 7; ++i) Frame({0.f, -perFrame});
        for (int row = 0; row < 5; ++row) {
            for (int i = 0; i < 46; ++i) Frame({(row % 2 ? -perFrame : perFrame), 0.f});
            for (int i = 0; i < 3; ++i) Frame({0.f, perFrame});
        }
    }
    // Holds the flame still far past red at three spots along the blade, with quick drags between
    // them: the way to burn it through.
    void Overheat() {
        for (float dx : {0.f, -130.f, 260.f}) {
            for (int i = 0; i < 5; ++i) Frame({dx / 5.f, 0.f});
            for (int i = 0; i < 240; ++i) Frame();
        }
    }
    void StepSeconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) rt.Step();
    }

    engine::Runtime rt{Options()};
    KnifeController* knife = nullptr;
    int slicedEvents = 0;
};
