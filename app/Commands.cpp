#include "app/Commands.h"

namespace app {

const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands = {
        {"play", CmdPlay},
        {"autoplay", CmdAutoplay},
        {"shot", CmdShot},
        {"save", CmdSave},
        {"prefs", CmdPrefs},
        {"showcase", CmdShowcase},
    };
    return commands;
}

}  // namespace app
