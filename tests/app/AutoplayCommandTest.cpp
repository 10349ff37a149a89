// `emberblade autoplay`: a bot plays levels headless and reports one line per level.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Cli.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CliResult;

Result RunCli(const std::vector<std::string>& args) { return testsupport::RunCliInProcess(args); }

TEST(AutoplayCommand, PlaysThreeLevelsAndSavesTheProgress) {
    testsupport::TempDir dir;
    const std::string data = dir.Path().string();
    Result r = RunCli({"--data-dir", data, "autoplay", "--levels", "3", "--seed", "4"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::regex line(R"(level (\d+) fill \d+\.\d\d burnt -?\d+\.\d\d travel \d+\.\d\d (complete|gameover) frames \d+)");
    std::istringstream lines(r.out);
    std::string l;
    int count = 0, completed = 0;
    while (std::getline(lines, l)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        completed += m[2] == "complete";
        ++count;
    }
    EXPECT_EQ(count, 3);
    Result saved = RunCli({"--data-dir", data, "save", "get", "progress_manager_level", "--type", "int"});
    ASSERT_EQ(saved.code, 0) << saved.err;
    EXPECT_EQ(std::stoi(saved.out), completed) << "every completed level advanced the saved progress";
}

TEST(AutoplayCommand, BadArgumentsAreUsageErrors) {
    for (std::vector<std::string> args : {std::vector<std::string>{"autoplay", "--levels", "0"},
                                          {"autoplay", "--levels", "three"},
                                          {"autoplay", "--skill", "1.5"},
                                          {"autoplay", "--seed", "-1"},
                                          {"autoplay", "--fast"},
                                          {"autoplay", "now"}}) {
        Result r = RunCli(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_NE(r.err.find("emberblade autoplay:"), std::string::npos) << r.err;
    }
}

}  // namespace
