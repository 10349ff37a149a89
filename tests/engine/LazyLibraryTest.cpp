/*
 * Checks that shared libraries are opened at first use and that failures come back as null
 * pointers with a logged error. Two tests ask a LazyLibrary for a library or a symbol that does
 * not exist. The third runs a headless Runtime in a child process and looks at the list of mapped
 * objects before and after text, video and HTTP are first used. The order matters there: the
 * checks for absence must come before the first use, since each use maps its library.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <link.h>

#include "engine/core/LazyLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/render/TextRasterizer.h"
#include "engine/video/VideoDecoder.h"

using namespace engine;

namespace {

// Whether a shared object whose path holds `fragment` is mapped into this process.
bool Mapped(const char* fragment) {
    // dl_iterate_phdr takes a plain function pointer, so the lambda cannot capture. This struct
    // carries the fragment in and the answer out through the void pointer.
    struct Search {
        const char* fragment;
        bool found;
    } search{fragment, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            // The name is tested for null before a std::string is built from it, as constructing
            // one from a null pointer is undefined.
            if (info->dlpi_name && std::string(info->dlpi_name).find(s->fragment) != std::string::npos) s->found = true;
            // Zero tells dl_iterate_phdr to go on, so the walk also continues after a match;
            // `found` is never set back.
            return 0;
        },
        &search);
    return search.found;
}

}  // namespace

TEST(LazyLibrary, AMissingLibraryGivesNullAndIsReportedOnce) {
    LogCapture log;
    LazyLibrary lib("libemberblade-no-such-library.so.1");
    EXPECT_EQ(lib.Symbol("anything"), nullptr);
    // A second lookup for another symbol must give null again without a second log line, hence the
    // count of one below.
    EXPECT_EQ(lib.Symbol("anything_else"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load libemberblade-no-such-library.so.1"));
}

TEST(LazyLibrary, AMissingSymbolGivesNull) {
    LogCapture log;
    LazyLibrary lib("libz.so.1");
    // Finding a real symbol first shows that the library itself opened, so the null that follows
    // is due to the symbol alone.
    EXPECT_NE(lib.Symbol("inflate"), nullptr);
    EXPECT_EQ(lib.Symbol("emberblade_not_in_zlib"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "libz.so.1 has no emberblade_not_in_zlib"));
}

// The video, HTTP, SDL and font libraries cost start-up tens of milliseconds; they come in only when
// a video is opened, a client made or text drawn. A fresh process is needed: another test in this one
// may have used them.
TEST(LazyLibrary, VideoHttpAndSdlLibrariesLoadOnlyWhenFirstUsed) {
    // The threadsafe style runs the test program anew for the child instead of only forking, so
    // libraries mapped by earlier tests are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto fail = [](const char* why) {
                // The child cannot report through gtest's macros to the parent, so it prints the
                // reason to stderr and leaves with code 1, which fails the expected exit code 0.
                std::fprintf(stderr, "%s\n", why);
                std::exit(1);
            };
            {
                RuntimeOptions options;
                options.headless = true;
                Runtime runtime(options);
                runtime.CreateObject("Anything");
                for (int i = 0; i < 3; ++i) runtime.Step();
            }
            if (Mapped("libavformat") || Mapped("libavcodec")) fail("video libraries loaded before any video");
            if (Mapped("libcurl")) fail("curl loaded before any request");
            if (Mapped("libSDL2")) fail("SDL loaded by a headless runtime");
            if (!TextRasterizer::Shared().Available()) fail("no text without SDL_ttf linked");
            if (!Mapped("libSDL2_ttf") || !Mapped("libSDL2-2.0")) fail("SDL_ttf not loaded by drawing text");
            VideoDecoder decoder;
            if (!decoder.Open(std::filesystem::path(EMBERBLADE_TEST_DIR) / "engine/video/rgb_steps.mp4"))
                fail("the video did not open");
            if (!Mapped("libavformat")) fail("video libraries not loaded by opening a video");
            { net::HttpClient client; }
            if (!Mapped("libcurl")) fail("curl not loaded by making a client");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
