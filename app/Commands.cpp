#include "app/Commands.h"

namespace app {

const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands = {
        {"play", CmdPlay},
        {"autoplay", CmdAutoplay},
        {"shot", CmdShot},
    };
    return commands;
}

}  // namespace app
