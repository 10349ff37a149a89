#pragma once
// Running the emberblade command line from a test: in-process, or the real binary through the shell.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "app/Cli.h"
#include "support/Files.h"

namespace testsupport {

struct CliResult {
    int code;
    std::string out, err;
};

inline CliResult RunCliInProcess(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = app::RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

// One shell word, whatever the text holds.
inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The command's exit code, or -1 when it did not exit normally.
inline int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveXvfbRun() { return Shell("command -v xvfb-run >/dev/null 2>&1") == 0; }

// A program (looked up on PATH) with these arguments; its output goes through files in `scratch`.
inline CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::filesystem::path& scratch) {
    std::string cmd = ShellQuote(program);
    for (const std::string& a : args) cmd += " " + ShellQuote(a);
    const auto out = scratch / "out.txt", err = scratch / "err.txt";
    cmd += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
    int code = Shell(cmd);
    return {code, ReadFile(out), ReadFile(err)};
}

// The built binary with these arguments; its output goes through files in `scratch`.
inline CliResult RunBinary(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    return RunProgram(EMBERBLADE_BINARY, args, scratch);
}

}  // namespace testsupport
