/*
 * Checks that a read returns a regular file whole or refuses it with a reason, never going past a
 * byte cap. Each test fills a temporary folder of its own and runs a table of cases through
 * ReadRegularFile. A refusal must give no bytes and an error that names both the path and the
 * cause.
 */
#include "engine/core/FileRead.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/fileread-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        // The error code overload keeps a failed cleanup from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void Write(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test reads it.
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

TEST(FileRead, ReadsARegularFileWholeUpToItsCap) {
    TempDir dir;
    Write(dir.path / "a.json", "{\"x\":1}");
    Write(dir.path / "empty", "");
    fs::create_symlink(dir.path / "a.json", dir.path / "link.json");

    struct Case {
        const char* name;
        std::size_t cap;
        std::string expected;
    };
    // The cap is inclusive: a.json holds exactly 7 bytes, and an empty file passes a cap of 0.
    for (const Case& c : {Case{"a.json", 7, "{\"x\":1}"}, Case{"link.json", 100, "{\"x\":1}"}, Case{"empty", 0, ""}}) {
        const auto r = engine::ReadRegularFile(dir.path / c.name, c.cap);
        EXPECT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.bytes, c.expected) << c.name;
    }
}

TEST(FileRead, RefusesWhatIsNotABoundedRegularFileWithAReason) {
    TempDir dir;
    Write(dir.path / "big", std::string(8, 'x'));
    fs::create_directory(dir.path / "folder");
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
    // A link to a device that never runs out of bytes: the kind must be judged on the target, not
    // on the link.
    fs::create_symlink("/dev/zero", dir.path / "zero");

    struct Case {
        fs::path path;
        std::string reason;
    };
    // The FIFO has no writer: a blocking open would hang here for ever.
    for (const Case& c : {Case{dir.path / "big", "larger than the 7 bytes allowed"},
                          Case{dir.path / "folder", "is a folder"}, Case{dir.path / "fifo", "not a regular file"},
                          Case{dir.path / "zero", "not a regular file"}, Case{dir.path / "missing", "No such file"}}) {
        const auto r = engine::ReadRegularFile(c.path, 7);
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_TRUE(r.bytes.empty()) << c.path;
        EXPECT_NE(r.error.find(c.path.string()), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
    EXPECT_FALSE(engine::IsRegularFile(dir.path / "fifo"));
    EXPECT_FALSE(engine::IsRegularFile(dir.path / "zero"));
    // Only the kind counts here, not the size: this file was refused above for its 8 bytes.
    EXPECT_TRUE(engine::IsRegularFile(dir.path / "big"));
}
