// Every test program runs with its own temporary data and home folders, so no test can touch a
// player's real saved data.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "emberblade-test-XXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (!dir) return 1;
    std::filesystem::path root(dir);
    std::filesystem::create_directories(root / "home");
    std::filesystem::create_directories(root / "data");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("EMBERBLADE_TEST_ROOT", root.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return rc;
}
