#include <gtest/gtest.h>

#include "support/Cli.h"
#include "support/TempDir.h"

using testsupport::RunProgram;

// The video and HTTP libraries (and the hundred libraries under them) are opened when a video plays
// or a request goes out, not at exec: a command that needs neither never loads them. The dynamic
// loader's own trace names every library it maps.
TEST(Startup, ACommandThatNeedsNoVideoOrHttpNeverLoadsTheirLibraries) {
    testsupport::TempDir scratch;
    auto run = RunProgram("env", {"LD_DEBUG=libs", EMBERBLADE_BINARY, "--version"}, scratch.Path());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("emberblade"), std::string::npos);
    ASSERT_NE(run.err.find("calling init"), std::string::npos) << "the loader printed no trace";
    for (const char* library : {"libavformat", "libavcodec", "libswscale", "libcurl"})
        EXPECT_EQ(run.err.find(library), std::string::npos) << library << " was loaded";
}
