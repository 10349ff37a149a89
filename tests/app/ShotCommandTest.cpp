// `emberblade shot` and `play` end to end: arguments, pictures with the HUD text, a clean quit.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/image/ImageIO.h"
#include "support/Cli.h"
#include "support/TempDir.h"

namespace {

using testsupport::CliResult;
using testsupport::HaveXvfbRun;
using testsupport::Shell;

CliResult RunCommand(const std::vector<std::string>& args) { return testsupport::RunCliInProcess(args); }

engine::ImageData ReadPng(const std::filesystem::path& path) {
    engine::ImageData img;
    EXPECT_TRUE(engine::DecodeImage(testsupport::ReadFile(path), img)) << path;
    return img;
}

// At 270x480 the screen canvas (1080x1920 reference) is drawn at a quarter: the start screen's
// "LEVEL 1" badge, under the logo, is x 65..205, y 136..174 from the top, dark and translucent, so
// only glyphs are near white there.
void ExpectGameFrame(const engine::ImageData& img) {
    ASSERT_EQ(img.width, 270);
    ASSERT_EQ(img.height, 480);
    std::set<uint32_t> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
    EXPECT_GT(colours.size(), 200u) << "the picture is blank or flat";
    int white = 0;
    for (int y = 140; y < 170; ++y)
        for (int x = 70; x < 200; ++x) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            if (p[0] > 235 && p[1] > 235 && p[2] > 235) ++white;
        }
    EXPECT_GT(white, 60) << "the LEVEL 1 label was not drawn";
}

}  // namespace

TEST(ShotCommand, BadArgumentsAreOneLineUsageErrors) {
    testsupport::TempDir dir;
    std::string out = dir.Path().string();
    struct Case {
        std::vector<std::string> args;
        const char* mention;
    } cases[] = {
        {{"shot", "--out", out}, "--frames"},
        {{"shot", "--frames", "2"}, "--out"},
        {{"shot", "--frames", "0", "--out", out}, "--frames"},
        {{"shot", "--frames", "x", "--out", out}, "--frames"},
        {{"shot", "--frames", "1", "--out", out, "--size", "200"}, "--size"},
        {{"shot", "--frames", "1", "--out", out, "--size", "8x8"}, "--size"},
        {{"shot", "--frames", "1", "--out", out, "--size", "20x30x4"}, "--size"},
        {{"shot", "--frames", "1", "--out", out, "--gl", "vulkan"}, "--gl"},
        {{"shot", "--gallery", out, "--frames", "3"}, "--gallery"},
        {{"shot", "--gallery", out, "--size", "540x960"}, "--gallery"},
        {{"shot", "--gallery", ""}, "--gallery"},
        {{"shot", "--gallery", out, "--gl", "vulkan"}, "--gl"},
        {{"shot", "--frames", "1", "--out", out, "--scene", "Nowhere"}, "Nowhere"},
        {{"shot", "--frames", "1", "--out", out, "extra"}, "extra"},
        {{"shot", "--frames", "1", "--bot", "1", "--out", out}, "--bot"},
        {{"shot", "--bot", "2", "--out", out}, "--bot"},
        {{"shot", "--bot", "1", "--levels", "0", "--out", out}, "--levels"},
        {{"shot", "--frames", "1", "--every", "0", "--out", out}, "--every"},
        {{"shot", "--frames", "1", "--out", out, "--quality", "ultra"}, "--quality"},
        {{"shot", "--frames", "1", "--out", out, "--quality", ""}, "--quality"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCommand(c.args);
        EXPECT_EQ(r.code, 2) << c.mention;
        EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(c.mention), std::string::npos) << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(ShotCommand, RendersTheGameSceneWithoutAnyDisplayServer) {
    testsupport::TempDir dir;
    CliResult r = RunCommand({"shot", "--frames", "2", "--out", (dir.Path() / "frames").string(), "--size", "270x480", "--gl", "egl"});
    if (r.code == 1 && r.err.find("no OpenGL") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("wrote 2 frames of 270x480"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "frames" / "frame_0001.png"));
    ExpectGameFrame(ReadPng(dir.Path() / "frames" / "frame_0002.png"));
}

TEST(ShotCommand, RendersTheCaptureSceneWithItsHoldHint) {
    testsupport::TempDir dir;
    // Half a second in: the hint has faded in (it is frozen there until a finger goes down).
    CliResult r = RunCommand({"shot", "--scene", "Capture", "--frames", "30", "--every", "30", "--out", dir.Path().string(),
                              "--size", "270x480", "--gl", "egl"});
    if (r.code == 1 && r.err.find("no OpenGL") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    const engine::ImageData img = ReadPng(dir.Path() / "frame_0001.png");
    ASSERT_EQ(img.width, 270);
    // "Hold to play": cream glyphs on the green ground, 90 pixels above the bottom at this size.
    int light = 0;
    for (int y = 370; y < 410; ++y)
        for (int x = 60; x < 210; ++x) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            if (p[0] > 225 && p[1] > 220 && p[2] > 200) ++light;
        }
    EXPECT_GT(light, 60) << "the hold hint was not drawn";
}

TEST(PlayCommand, AnUnknownSceneIsAUsageError) {
    struct Case {
        std::vector<std::string> args;
        const char* mention;
    } cases[] = {{{"play", "--scene", "Nowhere"}, "Nowhere"}, {{"play", "--scene"}, "--scene"}, {{"play", "--quality", "max"}, "--quality"}};
    for (const Case& c : cases) {
        CliResult r = RunCommand(c.args);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    }
}

TEST(ShotCommand, RendersUnderXvfbThroughAHiddenWindow) {
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    testsupport::TempDir dir;
    std::string cmd = std::string("xvfb-run -a ") + EMBERBLADE_BINARY + " shot --frames 2 --size 270x480 --gl window --out " +
                      dir.Path().string() + " >" + (dir.Path() / "log").string() + " 2>&1";
    ASSERT_EQ(Shell(cmd), 0) << testsupport::ReadFile(dir.Path() / "log");
    ExpectGameFrame(ReadPng(dir.Path() / "frame_0002.png"));
}

// Also: on a machine without a sound card (this one, under xvfb) the game starts silently; the
// missing device is one information line, printed only with --verbose.
TEST(PlayCommand, OpensAWindowUnderXvfbAndQuitsCleanlyOnSigterm) {
    if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
    for (std::string global : {"", " --verbose"}) {
        SCOPED_TRACE(global);
        testsupport::TempDir dir;
        std::string log = (dir.Path() / "log").string();
        // The store is opened once the window is up (and the signal handlers are in), however long
        // a loaded machine takes to get there.
        const std::string db = (dir.Path() / "prefs.db").string();
        std::string cmd = std::string("xvfb-run -a sh -c '") + EMBERBLADE_BINARY + global + " --data-dir " + dir.Path().string() +
                          " play & P=$!; for i in $(seq 300); do [ -e " + db + " ] && break; sleep 0.1; done; sleep 1; " +
                          "kill -TERM $P; wait $P' >" + log + " 2>&1";
        EXPECT_EQ(Shell(cmd), 0);
        const std::string text = testsupport::ReadFile(log);
        EXPECT_EQ(text.find("headless autoplay"), std::string::npos) << text;  // it really had a window
        EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
        EXPECT_EQ(text.find("XDG_RUNTIME_DIR"), std::string::npos) << text;
        int audioLines = 0;
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);) audioLines += l.find("Audio") != std::string::npos;
        if (global.empty()) {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_LE(audioLines, 1) << text;
        }
    }
}

// The gallery: every moment at every size is a real picture, each differs from the one before it
// (the script moved on), there are no more than the script's, and a second run of the same build
// gives the same pictures.
TEST(ShotCommand, GalleryDrawsEveryMomentAtEverySizeTheSameEachRun) {
    testsupport::TempDir dir;
    const std::filesystem::path first = dir.Path() / "first", second = dir.Path() / "second";
    for (const auto& out : {first, second}) {
        const CliResult r = testsupport::RunProgram(EMBERBLADE_BINARY, {"--data-dir", dir.Path().string(), "shot", "--gallery", out.string()},
                                                    dir.Path());
        ASSERT_EQ(r.code, 0) << r.err;
    }
    const std::vector<std::pair<int, int>> sizes = {{540, 960}, {1080, 1920}, {1280, 720}};
    const std::vector<std::string> moments = {"title", "settings", "heating_early", "heating_mid", "heating_full", "cut",
                                              "stab", "level_complete", "start_level_2", "burn", "game_over",
                                              // a frame per world of the level files, in the order play reaches them
                                              "theme_kitchen", "theme_workshop", "theme_forest"};
    auto share = [](const engine::ImageData& a, const engine::ImageData& b) {  // of pixels that differ clearly
        size_t differ = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            differ += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) + std::abs(a.rgba[i + 2] - b.rgba[i + 2]) > 24;
        return static_cast<double>(differ) / static_cast<double>(a.rgba.size() / 4);
    };
    for (auto [w, h] : sizes) {
        const std::string folder = std::to_string(w) + "x" + std::to_string(h);
        engine::ImageData previous;
        for (size_t i = 0; i < moments.size(); ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%02zu_%s.png", i + 1, moments[i].c_str());
            SCOPED_TRACE(folder + "/" + name);
            const engine::ImageData img = ReadPng(first / folder / name);
            ASSERT_EQ(img.width, w);
            ASSERT_EQ(img.height, h);
            std::set<uint32_t> colours;
            for (size_t p = 0; p < img.rgba.size(); p += 4) colours.insert(img.rgba[p] << 16 | img.rgba[p + 1] << 8 | img.rgba[p + 2]);
            EXPECT_GT(colours.size(), 500u) << "blank or flat";
            if (!previous.rgba.empty()) {
                EXPECT_GT(share(img, previous), 0.01) << "the same picture as the moment before";
            }
            // Same script, same build, same machine: the same pixels, every one of them. Nothing in a
            // frame may follow the wall clock, a thread's timing or where the heap put something.
            const engine::ImageData again = ReadPng(second / folder / name);
            EXPECT_TRUE(img.rgba == again.rgba) << share(img, again) * 100.0 << " % of pixels differ clearly between two runs";
            previous = img;
        }
        size_t pictures = 0;
        for (const auto& entry : std::filesystem::directory_iterator(first / folder)) pictures += entry.path().extension() == ".png";
        EXPECT_EQ(pictures, moments.size()) << folder;
    }
    EXPECT_FALSE(std::filesystem::exists(first / "540x960" / ".save")) << "the gallery's own save is left behind";
}
