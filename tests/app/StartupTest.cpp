#include <gtest/gtest.h>

#include "support/Cli.h"
#include "support/TempDir.h"

using testsupport::RunProgram;

// The video, HTTP, window and font libraries (and the hundred libraries under them) are opened when
// a video plays, a request goes out, a window or a sound device opens or text is drawn, not at exec:
// a command that needs none of them never loads them, not even the headless game. The dynamic
// loader's own trace names every library it maps.
TEST(Startup, ACommandThatNeedsNoVideoHttpWindowOrFontNeverLoadsTheirLibraries) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* prints;
    };
    testsupport::TempDir scratch;
    const std::string data = (scratch.Path() / "data").string();
    const Case cases[] = {
        {"version", {"--version"}, "emberblade"},
        {"the headless game's start", {"--data-dir", data, "autoplay", "--levels", "0"}, ""},
        {"a level played headless", {"--data-dir", data, "autoplay", "--levels", "1"}, "level 1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"LD_DEBUG=libs", EMBERBLADE_BINARY};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto run = RunProgram("env", args, scratch.Path());
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.out.find(c.prints), std::string::npos) << run.out;
        ASSERT_NE(run.err.find("calling init"), std::string::npos) << "the loader printed no trace";
        for (const char* library : {"libavformat", "libavcodec", "libswscale", "libcurl", "libSDL2", "libfreetype"})
            EXPECT_EQ(run.err.find(library), std::string::npos) << library << " was loaded";
    }
}
