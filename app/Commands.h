#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class DataDirLock;
}

namespace app {

struct CommandContext {
    std::ostream& out;
    std::ostream& err;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;  // the game's data files (levels, configs, animations)
    bool verbose = false;  // --verbose: the log's information lines reach the console too
    std::shared_ptr<engine::DataDirLock> dataLock;  // held while the command runs the game or changes its data
};

using Command = std::function<int(const std::vector<std::string>& args, CommandContext& ctx)>;

// Every subcommand by name. Each lives in its own Cmd*.cpp.
const std::map<std::string, Command>& Commands();

// Runs a command that reads or writes the player's data with the log held back: a failure is the
// command's own one line; after a success, the warnings and errors the log took are printed.
int WithHeldLog(const char* command, CommandContext& ctx, const std::function<int()>& body);

int CmdPlay(const std::vector<std::string>& args, CommandContext& ctx);
int CmdAutoplay(const std::vector<std::string>& args, CommandContext& ctx);
int CmdShot(const std::vector<std::string>& args, CommandContext& ctx);
int CmdSave(const std::vector<std::string>& args, CommandContext& ctx);
int CmdPrefs(const std::vector<std::string>& args, CommandContext& ctx);
int CmdShowcase(const std::vector<std::string>& args, CommandContext& ctx);
int CmdTune(const std::vector<std::string>& args, CommandContext& ctx);

}  // namespace app
