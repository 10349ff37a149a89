/*
 * Prepares a runtime to run one game: it installs the preference store, registers a builder for
 * the first scene and loads that scene. The builder makes the Bootstrap object with its interfaces
 * on the first load, and on later loads reuses the running one and only rebuilds the scene's own
 * objects.
 */
#include "framework/boot/GameStart.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/audio/AudioAutoButton.h"
#include "framework/audio/DefaultMixer.h"
#include "framework/ui/InputController.h"
#include "framework/ui/PopUpSettings.h"
#include "framework/ui/UiTemplates.h"

namespace OVCore {

// An empty variable counts as unset. For a game "Foo", XDG_DATA_HOME=/data gives /data/Foo;
// otherwise HOME=/home/me gives /home/me/.local/share/Foo; with neither it is Foo-data under the
// current directory. The path is only composed here, not created.
std::filesystem::path DefaultDataDir(std::string_view gameName) {
    const std::string name(gameName);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / name;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local" / "share" / name;
    return std::filesystem::current_path() / (name + "-data");
}

void InstallPreferenceStore(engine::Runtime& runtime) {
    // A store that is already installed is kept, along with the directory it was given.
    if (!runtime.GetSystem<engine::PreferenceStore>()) runtime.AddSystem<engine::PreferenceStore>(runtime.Options().dataDir);
}

// Fills in the references that Bootstrap::OnCreate reads, so they all have to be set before that
// method runs.
Bootstrap& BuildStartup(engine::Runtime& rt, const GameStart& game) {
    engine::SceneObject* boot = rt.CreateObject("Bootstrap");
    auto* bootstrap = boot->AddComponent<Bootstrap>();
    auto* saveData = boot->AddComponent<GameSaveData>();
    saveData->m_buckets = game.buckets;
    bootstrap->m_saveDataInterface = saveData;
    bootstrap->m_audioInterface = OVAudio::AddDefaultAudioInterface(*boot, game.sounds ? game.sounds() : nullptr);
    auto* input = boot->AddComponent<InputInterface>();
    input->StopInputFor<OVUserInterface::PopUpSettings>();
    bootstrap->m_inputInterface = input;
    bootstrap->m_coreUIInterface = OVUserInterface::BuildCoreCanvas(rt);
    // The click of every control; it lives as long as the start-up object, for the whole run.
    boot->AddComponent<AudioAutoButton>();
    return *bootstrap;
}

void RegisterGame(engine::Runtime& runtime, GameStart game) {
    if (game.firstScene.empty()) throw std::invalid_argument("a game needs a first scene to start");
    if (!game.name.empty()) engine::Log::SetProgramName(game.name);
    OVUserInterface::RegisterUiTemplates(runtime);
    // Copied because the lambda below takes over the whole game by move.
    const std::string scene = game.firstScene;
    runtime.RegisterScene(scene, [game = std::move(game)](engine::Runtime& rt, engine::Scene& s) {
        if (Bootstrap* running = Bootstrap::Instance()) {
            // Loaded again: the services run already, so this scene's managers start in their order now.
            running->m_sceneExecutionOrder.clear();
            if (game.buildFirstScene) game.buildFirstScene(rt, s, *running);
            for (auto& ref : running->m_sceneExecutionOrder)
                if (engine::SceneObject* o = ref.Get()) o->SetActive(true);
            return;
        }
        Bootstrap& boot = BuildStartup(rt, game);
        // Entries the game adds to m_sceneExecutionOrder here are activated by
        // Bootstrap::OnCreate, after the services exist, so this branch activates nothing itself.
        if (game.buildFirstScene) game.buildFirstScene(rt, s, boot);
    });
}

void StartGame(engine::Runtime& runtime, GameStart game) {
    // Named first: what the store says about its file already carries the game's name.
    if (!game.name.empty()) engine::Log::SetProgramName(game.name);
    InstallPreferenceStore(runtime);
    // Taken before the move on the next line, which leaves game.firstScene unspecified. An empty
    // name makes RegisterGame throw, so no load is requested.
    const std::string scene = game.firstScene;
    RegisterGame(runtime, std::move(game));
    runtime.LoadSceneAsync(scene, engine::LoadSceneMode::Single);
}

}  // namespace OVCore
