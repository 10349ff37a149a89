// Raw resources: registered bytes first, then files under the content folder and never outside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {
// An ofstream does not create missing folders and would drop the text without an error, so the
// parents are made first. Binary mode keeps the bytes on disk equal to `text`.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(Resources, RegisteredBytesWinThenContentFilesAndNothingOutsideTheFolder) {
    testsupport::TempDir dir;
    const auto content = dir.Path() / "content";
    Write(content / "anim" / "a.json", "file a");
    Write(content / "anim" / "b.json", "file b");
    // Lies beside the content folder, so the ".." and absolute cases below name a file that
    // exists: they fail because of where it is.
    Write(dir.Path() / "secret.json", "outside");
    RuntimeOptions options;
    options.contentDir = content;
    Runtime rt(options);
    // The same path as a file on disk but with other text, so the bytes tell which source
    // answered.
    rt.RegisterResource("anim/a.json", "registered a");
    rt.RegisterResource("anim/c.json", "registered c");

    // The case table stores just the c_str() pointer, so the string needs a name that outlives the
    // loop.
    const std::string absolute = (dir.Path() / "secret.json").string();
    struct Case {
        const char* path;
        bool found;
        const char* bytes;
    } cases[] = {
        {"anim/a.json", true, "registered a"},
        {"anim/b.json", true, "file b"},
        {"anim/c.json", true, "registered c"},
        {"anim/missing.json", false, ""},
        {"../secret.json", false, ""},
        {"anim/../../secret.json", false, ""},
        {absolute.c_str(), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes;
        EXPECT_EQ(rt.LoadResource(c.path, bytes), c.found);
        if (c.found) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }
    // a.json has two sources and is listed once.
    EXPECT_EQ(rt.ListResources("anim"), (std::vector<std::string>{"anim/a.json", "anim/b.json", "anim/c.json"}));
    EXPECT_TRUE(rt.ListResources("..").empty());

    Runtime bare;  // no content folder: only what is registered
    std::string bytes;
    EXPECT_FALSE(bare.LoadResource("anim/b.json", bytes));
}

// A content file that is not a bounded regular file is refused at once and named, never read: a
// FIFO would block the game for ever, a link to /dev/zero would grow until memory runs out.
TEST(Resources, ContentFilesThatAreNotBoundedRegularFilesAreRefusedByName) {
    testsupport::TempDir dir;
    const auto content = dir.Path() / "content";
    Write(content / "Config" / "fine.json", "{}");
    Write(content / "Config" / "big.json", std::string(file_caps::CONFIG + 1, ' '));
    ASSERT_EQ(::mkfifo((content / "Config" / "fifo.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", content / "Config" / "zero.json");
    std::filesystem::create_directory(content / "Config" / "folder.json");
    RuntimeOptions options;
    options.contentDir = content;
    Runtime rt(options);

    struct Case {
        const char* path;
        const char* reason;  // empty: loads
    } cases[] = {
        {"Config/fine.json", ""},
        {"Config/big.json", "larger than the 4 MiB allowed"},
        {"Config/fifo.json", "not a regular file"},
        {"Config/zero.json", "not a regular file"},
        {"Config/folder.json", "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        std::string bytes;
        const bool loaded = rt.LoadResource(c.path, bytes);
        EXPECT_EQ(loaded, *c.reason == 0);
        if (*c.reason) {
            ASSERT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(c.path));
            EXPECT_TRUE(log.Contains(c.reason)) << log.Entries()[0].message;
            EXPECT_TRUE(bytes.empty());
        }
    }
    // A caller with a larger kind of file passes its own cap.
    std::string bytes;
    EXPECT_TRUE(rt.LoadResource("Config/big.json", bytes, file_caps::GHOST));
    // Listed, so that a loader walking the folder names what it cannot use instead of skipping it.
    EXPECT_EQ(rt.ListResources("Config"), (std::vector<std::string>{"Config/big.json", "Config/fifo.json",
                                                                     "Config/fine.json", "Config/zero.json"}));
}
