// coin-press [--frames N [--shots DIR]] [--away SECONDS] [--data-dir DIR]
//   In a window by default; with --frames, headless for N frames while a bot plays (PNG frames into
//   DIR with --shots). --away moves the clock on, as if the player had been away that long. Prints
//   the saved progress when the game has started and when it ends.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "CoinPress.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/ShotSystem.h"
#include "engine/platform/WindowSystem.h"
#include "framework/boot/GameStart.h"

int main(int argc, char** argv) {
    int frames = -1;
    std::string shots;
    std::filesystem::path dataDir = OVCore::DefaultDataDir("coin-press");
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 < argc && arg == "--frames") frames = std::atoi(argv[++i]);
        else if (i + 1 < argc && arg == "--shots") shots = argv[++i];
        else if (i + 1 < argc && arg == "--data-dir") dataDir = argv[++i];
        else if (i + 1 < argc && arg == "--away") engine::Clock::SetOverrideSeconds(engine::Clock::UtcNowSeconds() + std::atoll(argv[++i]));
        else {
            std::fprintf(stderr, "usage: coin-press [--frames N [--shots DIR]] [--away SECONDS] [--data-dir DIR]\n");
            return 2;
        }
    }
    const bool headless = frames >= 0;

    engine::RuntimeOptions options;
    options.headless = headless;
    options.fixedStep = headless;
    options.dataDir = dataDir;
    engine::Runtime runtime(options);
    engine::QuitSignalSystem::AddTo(runtime);  // Ctrl-C ends the run the way closing the window does: saved
    std::string why;
    if (!headless && !engine::WindowSystem::Open(runtime, {.title = "Press for coins"}, why)) {
        std::fprintf(stderr, "coin-press: no window (%s); try --frames 300\n", why.c_str());
        return 1;
    }
    if (headless && !shots.empty()) {
        engine::ShotOptions shot;
        shot.outDir = shots;
        shot.every = 30;
        std::filesystem::create_directories(shot.outDir);
        if (!engine::ShotSystem::Open(runtime, shot, why)) std::fprintf(stderr, "coin-press: no pictures (%s)\n", why.c_str());
    }

    OVCore::StartGame(runtime, press::CoinPressGame(headless));
    runtime.Step();  // the first scene loads: the services run and the saved progress is read
    std::printf("saved: %s\n", press::Progress().c_str());
    if (headless) {
        for (int i = 0; i < frames && !runtime.QuitRequested(); ++i) runtime.Step();
    } else {
        runtime.Run();
    }
    std::printf("now: %s\n", press::Progress().c_str());
    runtime.Quit();  // writes the save store
    return 0;
}
