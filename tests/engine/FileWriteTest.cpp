/*
 * Checks that file and PNG writes report their outcome in the returned string: empty on success,
 * otherwise the path and the system's reason. Results are read back from a temporary folder, and
 * /dev/full, which opens but refuses the bytes, plays the full disk.
 */
#include "engine/core/FileWrite.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/image/ImageIO.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A write that does not reach the file is a failure with its reason, and leaves no short file.
TEST(FileWrite, EveryWriteIsCheckedAndAFailedOneLeavesNoFile) {
    testsupport::TempDir dir;
    const fs::path file = dir.Path() / "out.txt";
    EXPECT_EQ(engine::WriteWholeFile(file, "first"), "");
    EXPECT_EQ(testsupport::ReadFile(file), "first");
    // The new text is shorter than the old, so a replace that did not truncate would read back as
    // 2ndst.
    EXPECT_EQ(engine::WriteWholeFile(file, "2nd", engine::FileWriteMode::Replace, true), "");
    EXPECT_EQ(testsupport::ReadFile(file), "2nd");

    const std::string exists = engine::WriteWholeFile(file, "third", engine::FileWriteMode::CreateNew);
    EXPECT_EQ(exists, file.string() + ": File exists");
    EXPECT_EQ(testsupport::ReadFile(file), "2nd") << "a backup never overwrites";

    EXPECT_EQ(engine::WriteWholeFile("/dev/full", std::string(100000, 'x')), "/dev/full: No space left on device");
    struct stat st {};
    EXPECT_EQ(::stat("/dev/full", &st), 0) << "a device that refused the bytes is not removed";
    // Missing parent folders are not created; the write fails instead.
    EXPECT_NE(engine::WriteWholeFile(dir.Path() / "no" / "folder", "x").find("No such file"), std::string::npos);
}

// stb's own file output reported a PNG on a full disk as written.
TEST(FileWrite, APngThatCannotBeWrittenIsAFailure) {
    testsupport::TempDir dir;
    engine::ImageData image;
    image.width = image.height = 8;
    // Four bytes for each of the 64 pixels, 256 in all; PNG is lossless, so they must come back
    // identical.
    image.rgba.assign(8 * 8 * 4, 200);
    EXPECT_EQ(engine::WritePng(dir.Path() / "ok.png", image), "");
    engine::ImageData back;
    ASSERT_TRUE(engine::DecodeImage(testsupport::ReadFile(dir.Path() / "ok.png"), back));
    EXPECT_EQ(back.rgba, image.rgba);

    EXPECT_EQ(engine::WritePng("/dev/full", image), "/dev/full: No space left on device");
    // An image without pixels is refused, and no file may be left under its name.
    EXPECT_NE(engine::WritePng(dir.Path() / "empty.png", engine::ImageData{}), "");
    EXPECT_FALSE(fs::exists(dir.Path() / "empty.png"));
}

}  // namespace
