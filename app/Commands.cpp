/*
 * Holds the table that maps subcommand names to their functions, and a wrapper that delays log
 * output until a command has returned.
 */
#include "app/Commands.h"

#include <ostream>

#include "engine/core/Log.h"

namespace app {

const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands = {
        {"play", CmdPlay},
        {"autoplay", CmdAutoplay},
        {"shot", CmdShot},
        {"save", CmdSave},
        {"prefs", CmdPrefs},
        {"showcase", CmdShowcase},
        {"tune", CmdTune},
    };
    return commands;
}

int WithHeldLog(const char* command, CommandContext& ctx, const std::function<int()>& body) {
    engine::LogCapture held;
    int code = body();  // a throw drops what was held
    // Relies on the log levels being ordered by severity. Entries are printed whatever exit code
    // the body gave.
    for (const engine::LogEntry& e : held.Entries())
        if (e.level >= engine::LogLevel::Warning) ctx.err << "emberblade " << command << ": " << e.message << "\n";
    return code;
}

}  // namespace app
