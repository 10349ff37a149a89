#include "engine/prefs/DataDirLock.h"

#include <gtest/gtest.h>

#include "support/Files.h"
#include "support/TempDir.h"

namespace {

using engine::DataDirLock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// One holder at a time, whoever asks (another open of the folder in this process counts as another
// holder, as another process would); the folder is made when missing; a folder that cannot be
// opened is reported, not taken for a busy one.
TEST(DataDirLock, OneHolderAtATime) {
    testsupport::TempDir dir;
    const fs::path folder = dir.Path() / "data" / "nested";
    DataDirLock::Result first = DataDirLock::Acquire(folder, 0ms);
    ASSERT_EQ(first.status, DataDirLock::Status::Held) << first.error;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));  // no lock file of its own

    DataDirLock::Result second = DataDirLock::Acquire(folder, 100ms);
    EXPECT_EQ(second.status, DataDirLock::Status::Busy);
    EXPECT_FALSE(second.lock);
    EXPECT_NE(second.error.find(folder.string()), std::string::npos) << second.error;

    first.lock.reset();
    EXPECT_EQ(DataDirLock::Acquire(folder, 0ms).status, DataDirLock::Status::Held);

    testsupport::WriteFile(dir.Path() / "a file", "x");
    DataDirLock::Result file = DataDirLock::Acquire(dir.Path() / "a file", 0ms);
    EXPECT_EQ(file.status, DataDirLock::Status::Unavailable);
    EXPECT_FALSE(file.error.empty());
}

}  // namespace
