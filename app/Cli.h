#pragma once
// The emberblade command line. Kept out of main() so tests can run it in-process.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Exit codes: 0 success, 1 failure at run time, 2 a usage error.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// $XDG_DATA_HOME/emberblade, else ~/.local/share/emberblade.
std::filesystem::path DefaultDataDir();
// $EMBERBLADE_CONTENT_DIR, else the content installed beside the binary (PREFIX/share/emberblade/content
// for PREFIX/bin/emberblade), else the source tree's (a binary run from its build tree).
std::filesystem::path DefaultContentDir();

}  // namespace app
