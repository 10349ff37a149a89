#include <ostream>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "app/GameStatus.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/WindowSystem.h"

namespace app {

namespace {
const char* PLAY_USAGE =
    "usage: emberblade play [--overlay]\n"
    "  Opens the game window (F3 shows the debug overlay). Without a display it runs the headless autoplay.\n"
    "  --overlay   start with the debug overlay shown\n";
}

int CmdPlay(const std::vector<std::string>& argv, CommandContext& ctx) {
    Args args(argv, {}, {"--help", "--overlay"});
    if (args.Has("--help")) {
        ctx.out << PLAY_USAGE;
        return 0;
    }
    if (!args.Positionals().empty()) throw UsageError("unexpected argument '" + Shown(args.Positionals()[0]) + "'");

    std::string why;
    {
        engine::Log::SetConsoleLevel(ctx.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
        engine::Runtime runtime(GameRuntimeOptions(ctx, true));
        if (engine::WindowSystem* window = engine::WindowSystem::Open(runtime, {}, why)) {
            window->GetRenderer().m_overlayVisible = args.Has("--overlay");
            window->GetRenderer().m_statusText = GameStatusText;
            content::StartGame(runtime);
            runtime.Run();
            return 0;
        }
    }
    ctx.out << "emberblade play: no window (" << why << "); running the headless autoplay instead\n";
    return CmdAutoplay({}, ctx);
}

}  // namespace app
