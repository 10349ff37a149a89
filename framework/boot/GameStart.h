#pragma once
// The framework's start-up for a game: the game names itself, hands over its own save buckets and its
// first scene, and the framework does the rest — the preference store, the popup templates, and at
// the top of the first scene the service start-up (Bootstrap) with the default mixer, the core canvas,
// the input controller and the click of every button.
//
//   OVCore::GameStart game;
//   game.name = "discs";
//   game.buckets = [](auto& buckets) { buckets.push_back(std::make_unique<MyBucket>()); };
//   game.firstScene = "Main";
//   game.buildFirstScene = [](engine::Runtime& rt, engine::Scene&, OVCore::Bootstrap&) { ... };
//   OVCore::StartGame(runtime, std::move(game));   // the scene loads with the next frame
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"
#include "framework/audio/AudioSoundList.h"
#include "framework/boot/Bootstrap.h"
#include "framework/core/BucketBase.h"
#include "framework/core/SaveDataInterface.h"

namespace OVCore {

struct GameStart {
    using Buckets = std::vector<std::unique_ptr<SaveData::BucketBase>>;

    std::string name;  // the log's program name
    // Appends the game's own buckets. The framework's services (level, stage, bank, XP, upgrades, …)
    // register their keys themselves.
    std::function<void(Buckets&)> buckets;
    std::string firstScene;
    // Builds the first scene after the start-up object. Objects that carry the game's managers are
    // created inactive and added to `boot.m_sceneExecutionOrder`: the start-up activates them in that
    // order once every service runs.
    std::function<void(engine::Runtime&, engine::Scene&, Bootstrap& boot)> buildFirstScene;
    // Fills the framework's sound slots (button clicks, music) when the start-up is built, so clips
    // are made only for a game that runs; empty leaves them silent.
    std::function<std::shared_ptr<OVAudio::AudioSoundList>()> sounds;
};

// The save-data delegate of a game started this way: it hands over GameStart::buckets.
class GameSaveData : public Interface::SaveDataInterface {
public:
    std::function<void(GameStart::Buckets&)> m_buckets;
    void CreateProjectBuckets(GameStart::Buckets& bucketsToAdd) override {
        if (m_buckets) m_buckets(bucketsToAdd);
    }
};

// Where a game keeps its saved data by default: $XDG_DATA_HOME/<name>, else ~/.local/share/<name>,
// else <name>-data in the working folder.
std::filesystem::path DefaultDataDir(std::string_view gameName);

// The preference store in the runtime's data folder (in memory when it has none), once.
void InstallPreferenceStore(engine::Runtime& runtime);

// Builds the start-up object in the scene being built; its creation hook runs before any other of the
// scene. Set its m_sceneExecutionOrder before the scene's build ends.
Bootstrap& BuildStartup(engine::Runtime& runtime, const GameStart& game);

// Names the log after the game and registers the framework's popup templates and the game's first
// scene (the start-up, then the game's builder). A scene loaded again later keeps the services it has.
// A game without a first scene is a programming error (std::invalid_argument).
void RegisterGame(engine::Runtime& runtime, GameStart game);

// The preference store, RegisterGame, and the first scene, which loads with the next frame.
void StartGame(engine::Runtime& runtime, GameStart game);

}  // namespace OVCore
