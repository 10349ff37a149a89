/*
 * Opens the game, or a scene named by flag, in a window and runs it until it quits. CmdPlay checks
 * the flags and the scene name before it holds the data folder, then StartInWindow sets up the
 * window, the saved preferences and the content. Without a window, the game scene falls back to
 * the headless autoplay.
 */
#include <ostream>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "app/GameStatus.h"
#include "app/RenderSettings.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/WindowSystem.h"

namespace app {

namespace {
const char* PLAY_USAGE =
    "usage: emberblade play [--scene NAME] [--overlay] [--quality auto|low|high|off]\n"
    "  Opens the game window (F3 shows the debug overlay). Without a display it runs the headless autoplay.\n"
    "  --scene NAME  the scene to open instead of the game (e.g. Capture, a scripted capture scene)\n"
    "  --overlay     start with the debug overlay shown\n"
    "  --quality Q   render quality (default: the \"quality\" setting, else auto: the GL renderer's tier)\n";
}

// Returns false with the reason in why when no window opens; nothing has been installed or loaded
// by then. An empty quality means that no flag was given.
bool StartInWindow(engine::Runtime& runtime, const std::string& scene, const std::string& quality, bool overlay,
                   std::string& why) {
    engine::WindowSystem* window = engine::WindowSystem::Open(runtime, {}, why);
    if (!window) return false;
    window->GetRenderer().m_overlayVisible = overlay;
    window->GetRenderer().m_statusText = GameStatusText;
    content::InstallPreferenceStore(runtime);
    InstallQualitySwitch(runtime, window->GetRenderer(), quality);
    content::RegisterAll(runtime);
    runtime.LoadSceneAsync(scene, engine::LoadSceneMode::Single);
    return true;
}

int CmdPlay(const std::vector<std::string>& argv, CommandContext& ctx) {
    Args args(argv, {"--scene", "--quality"}, {"--help", "--overlay"});
    if (args.Has("--help")) {
        ctx.out << PLAY_USAGE;
        return 0;
    }
    if (!args.Positionals().empty()) throw UsageError("unexpected argument '" + Shown(args.Positionals()[0]) + "'");
    const std::string scene = args.ValueOr("--scene", content::GAME_SCENE);
    const std::string quality = args.ValueOr("--quality", "");
    if (args.Has("--quality")) CheckQualityFlag(quality);
    {
        // The probe lives in its own block, so it is gone before the real runtime is built.
        engine::RuntimeOptions options;  // headless: only asks whether content registers the scene
        options.contentDir = ctx.contentDir;
        engine::Runtime probe(options);
        content::RegisterAll(probe);
        if (!probe.CanLoadScene(scene)) throw UsageError("unknown scene '" + Shown(scene) + "'");
    }

    HoldDataDirForGame(ctx);
    std::string why;
    {
        // This scope destroys the windowed runtime before CmdAutoplay builds its own; why is
        // declared outside because the messages below still need it.
        engine::Log::SetConsoleLevel(ctx.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
        engine::Runtime runtime(GameRuntimeOptions(ctx, true));
        if (StartInWindow(runtime, scene, quality, args.Has("--overlay"), why)) {
            runtime.Run();
            return 0;
        }
    }
    // The bot plays only the game, so another scene without a window is a failure.
    if (scene != content::GAME_SCENE) {
        ctx.err << "emberblade play: no window (" << why << ")\n";
        return 1;
    }
    ctx.out << "emberblade play: no window (" << why << "); running the headless autoplay instead\n";
    // The empty list means autoplay's defaults (3 levels, skill 0.8, seed 1), and its exit code
    // becomes this command's.
    return CmdAutoplay({}, ctx);
}

}  // namespace app
