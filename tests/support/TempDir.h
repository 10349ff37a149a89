/*
 * Each instance owns one directory: the constructor clears and creates it, and the destructor
 * deletes it with its contents.
 */
#pragma once
// A fresh folder for one test, removed afterwards.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace testsupport {

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        const char* root = std::getenv("EMBERBLADE_TEST_ROOT");
        std::filesystem::path base = root ? root : std::filesystem::temp_directory_path();
        // The process id separates programs running at once, the counter instances within one:
        // t812-0, then t812-1.
        m_path = base / ("t" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would terminate the program.
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace testsupport
