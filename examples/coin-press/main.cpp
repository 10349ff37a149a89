// coin-press [--frames N [--shots DIR]] [--away SECONDS] [--data-dir DIR]
//   In a window by default; with --frames, headless for N frames while a bot plays (PNG frames into
//   DIR with --shots). --away moves the clock on, as if the player had been away that long. Prints
//   the saved progress when the game has started and when it ends, and, headless, what the bot
//   collected from the offline-earnings popup.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "CoinPress.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/ShotSystem.h"
#include "engine/platform/WindowSystem.h"
#include "framework/boot/GameStart.h"

namespace {

// A whole number from low to high, else nothing.
std::optional<long long> Number(const char* text, long long low, long long high) {
    long long value = 0;
    const char* end = text + std::strlen(text);
    auto [at, error] = std::from_chars(text, end, value);
    if (error != std::errc() || at != end || value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    long long frames = -1;
    std::string shots;
    std::filesystem::path dataDir = OVCore::DefaultDataDir("coin-press");
    for (int i = 1; i < argc; i += 2) {  // every option takes a value
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        std::optional<long long> n;
        if (arg == "--frames" && value && (n = Number(value, 0, 10'000'000))) frames = *n;
        else if (arg == "--shots" && value) shots = value;
        else if (arg == "--data-dir" && value) dataDir = value;
        else if (arg == "--away" && value && (n = Number(value, 0, 10LL * 365 * 24 * 3600)))
            engine::Clock::SetOverrideSeconds(engine::Clock::UtcNowSeconds() + *n);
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
        std::error_code ec;
        std::filesystem::create_directories(shot.outDir, ec);  // a folder it cannot make: ShotSystem says so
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
    if (headless) std::printf("collected while away: %lld\n", static_cast<long long>(press::CollectedWhileAway()));
    runtime.Quit();  // writes the save store
    return 0;
}
