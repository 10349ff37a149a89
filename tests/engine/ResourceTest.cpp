// Raw resources: registered bytes first, then files under the content folder and never outside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
