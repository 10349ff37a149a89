/*
 * Turns an argument list into the run of one command and an exit code. RunCli reads the global
 * options first, collects them in a CommandContext, settles the content folder and then hands the
 * remaining arguments to the function that Commands() maps to the command's name. Errors end as
 * one line on the error stream: usage mistakes as code 2, other exceptions as 1. Help, the version
 * and a finished command go through Written, which has the last word on the code.
 */
#include "app/Cli.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>

#include "app/Args.h"
#include "app/Commands.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/platform/Executable.h"
#include "framework/boot/GameStart.h"

namespace app {

namespace {

// "play" is marked as the default here because RunCli falls back to that name when no command is
// given; the two must change together.
const char* USAGE =
    "usage: emberblade [--data-dir DIR] [--content-dir DIR] [--verbose] [COMMAND] [OPTIONS]\n"
    "\n"
    "commands:\n"
    "  play                 play in a window (the default)\n"
    "  autoplay             a bot plays levels headless and prints one line per level\n"
    "  shot                 render frames to PNG files\n"
    "  save                 read and change the saved game data\n"
    "  prefs                export or import the preference store\n"
    "  showcase             the framework's services, a panel each, in a window (--check: headless)\n"
    "  tune                 the level-difficulty report: every level played by the bot at several skills\n"
    "\n"
    "options:\n"
    "  --data-dir DIR       where saved data lives (default: $XDG_DATA_HOME/emberblade)\n"
    "  --content-dir DIR    the game's data files (default: $EMBERBLADE_CONTENT_DIR, else the content\n"
    "                       installed beside the binary, else the source tree's)\n"
    "  --verbose            also print the log's information lines (devices found or missing)\n"
    "  --help               this text; COMMAND --help for a command's options\n"
    "  --version            the version\n";

// Output to a full disk or a closed pipe fails without a word unless it is asked about: the
// command's code when everything it printed was written, else 1 with one line.
int Written(int code, const std::string& who, std::ostream& out, std::ostream& err) {
    // Cleared so that an error number left by earlier work is not given as the reason. A stream
    // that had already failed before this flush leaves it at 0, and the line then carries no
    // reason.
    errno = 0;
    out.flush();
    if (out) return code;
    err << who << ": the output could not be written"
        << (errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : std::string()) << "\n";
    // Failed output outranks the command's own result: a 2 becomes a 1 here as well.
    return 1;
}

}  // namespace

std::filesystem::path DefaultDataDir() { return OVCore::DefaultDataDir("emberblade"); }

std::filesystem::path DefaultContentDir() {
    // A variable set to nothing counts as unset. A value is returned as it stands, without a look
    // at the disk.
    if (const char* dir = std::getenv("EMBERBLADE_CONTENT_DIR"); dir && *dir) return dir;
    const std::filesystem::path exe = engine::ExecutablePath();
    if (!exe.empty()) {
        // With an error code, a path that cannot be examined counts as not installed instead of
        // throwing.
        std::error_code ec;
        const std::filesystem::path installed = exe.parent_path() / EMBERBLADE_CONTENT_FROM_BINARY;
        // Folds the ".." steps by text alone: /usr/bin/../share becomes /usr/share.
        if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal();
    }
    return content::ContentDir();
}

int RunCli(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args = argsIn;
    CommandContext ctx{out, err, DefaultDataDir()};
    std::filesystem::path contentDir;

    // Global options come before the command.
    size_t i = 0;
    // Stops at the first argument that is no global option and leaves i on it, so the --help in
    // "save --help" reaches the save command.
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << USAGE;
            return Written(0, "emberblade", out, err);
        }
        if (a == "--verbose") {
            ctx.verbose = true;
            continue;
        }
        if (a == "--version") {
            out << "emberblade " << EMBERBLADE_VERSION << "\n";
            return Written(0, "emberblade", out, err);
        }
        bool known = false;
        for (const char* option : {"--data-dir", "--content-dir"}) {
            const std::string name = option, prefix = name + "=";
            // rfind from position 0 is a starts-with test. "--data-dir=/tmp/x" matches the
            // 11-character prefix, and the value is what follows it, "/tmp/x".
            if (a != name && a.rfind(prefix, 0) != 0) continue;
            known = true;
            std::string value;
            if (a == name) {
                // As the last argument the option finds nothing to take; the value stays empty and
                // is refused just as "--data-dir=" is.
                if (i + 1 < args.size()) value = args[++i];
            } else {
                value = a.substr(prefix.size());
            }
            if (value.empty()) {
                err << "emberblade: option " << name << " needs a value\n";
                return 2;
            }
            (name == "--data-dir" ? ctx.dataDir : contentDir) = value;
        }
        if (known) continue;
        break;
    }
    // A content folder that was named must be there; the default is checked by what reads it.
    if (!contentDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(contentDir, ec)) {
            err << "emberblade: content folder '" << Shown(contentDir.string()) << "' is not a folder\n";
            return 2;
        }
        // A folder that is not the game's content would start a game without levels or settings.
        for (const char* part : {"levels", "Config"})
            if (!std::filesystem::is_directory(contentDir / part, ec)) {
                err << "emberblade: content folder '" << Shown(contentDir.string()) << "' holds no game content (no " << part
                    << "/ in it)\n";
                return 2;
            }
        ctx.contentDir = contentDir;
    } else {
        ctx.contentDir = DefaultContentDir();
    }
    std::string command = i < args.size() ? args[i] : "play";
    // Without a command i equals args.size(), and i + 1 would point past the end. For
    // {"--verbose"}, i is 1 and min(1, 2) gives 1: an empty rest.
    std::vector<std::string> rest(args.begin() + static_cast<long>(std::min(args.size(), i + 1)), args.end());
    // The loop above consumed the options it knows, so a leading dash here means an unknown one.
    if (command.rfind("-", 0) == 0) {
        err << "emberblade: unknown option " << Shown(command) << " (emberblade --help lists the options)\n";
        return 2;
    }

    const auto& commands = Commands();
    auto it = commands.find(command);
    if (it == commands.end()) {
        err << "emberblade: unknown command '" << Shown(command) << "' (emberblade --help lists the commands)\n";
        return 2;
    }
    try {
        // The command has finished before Written flushes, so its whole output is covered.
        // UsageError derives from std::runtime_error, so its handler must stay ahead of the
        // std::exception one, or usage mistakes would exit with 1.
        return Written(it->second(rest, ctx), "emberblade " + command, out, err);
    } catch (const UsageError& e) {
        // One line; the options are one --help away.
        err << "emberblade " << command << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << "emberblade " << command << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace app
