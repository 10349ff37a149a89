#include <ostream>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameStateManager.h"

namespace app {

namespace {
const char* AUTOPLAY_USAGE =
    "usage: emberblade autoplay [--frames N]\n"
    "  Runs the game headless on a fixed step and prints the game state it reached.\n"
    "  --frames N   frames to run (default 30, 1 to 1000000)\n";
}

int CmdAutoplay(const std::vector<std::string>& argv, CommandContext& ctx) {
    Args args(argv, {"--frames"}, {"--help"});
    if (args.Has("--help")) {
        ctx.out << AUTOPLAY_USAGE;
        return 0;
    }
    if (!args.Positionals().empty()) throw UsageError("unexpected argument '" + args.Positionals()[0] + "'");
    int frames = args.IntOr("--frames", 30, 1, 1000000);

    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Runtime runtime(GameRuntimeOptions(ctx, false));
    content::StartGame(runtime);
    runtime.RunFrames(frames);
    GameStateManager* states = GameStateManager::InstanceIfExists();
    ctx.out << "frames " << runtime.GetTime().frameCount << " state "
            << GameStateName(states ? states->CurrentState() : GameStates::NONE) << "\n";
    return 0;
}

}  // namespace app
