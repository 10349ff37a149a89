#include <ostream>

#include "app/Args.h"
#include "app/Commands.h"

namespace app {

int CmdPlay(const std::vector<std::string>& argv, CommandContext& ctx) {
    Args args(argv, {}, {"--help"});
    if (args.Has("--help")) {
        ctx.out << "usage: emberblade play\n  Opens the game window.\n";
        return 0;
    }
    if (!args.Positionals().empty()) throw UsageError("unexpected argument '" + args.Positionals()[0] + "'");
    // Until the window backend lands, play runs the headless game.
    return CmdAutoplay({}, ctx);
}

}  // namespace app
