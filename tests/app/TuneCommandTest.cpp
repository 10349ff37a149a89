// `emberblade tune`: the level-difficulty report, played for real by the bot on the shipped levels.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/image/ImageIO.h"
#include "engine/render/TextRasterizer.h"
#include "game/knife/DifficultyReport.h"
#include "support/Cli.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CliResult;

struct Row {
    int level;
    float needed;
    std::vector<float> fill, win;
};

std::vector<Row> ParseTable(const std::string& out, size_t skills) {
    std::vector<Row> rows;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line) && line.rfind("chart:", 0) != 0) {
        std::istringstream cells(line);
        Row r;
        cells >> r.level >> r.needed;
        for (size_t s = 0; s < skills; ++s) {
            float fill, win;
            char percent;
            cells >> fill >> win >> percent;
            r.fill.push_back(fill);
            r.win.push_back(win);
        }
        rows.push_back(r);
    }
    return rows;
}

// The shipped levels get harder, and better heating wins more: over levels 1, 4, 9 and 14 every
// skill's win rate falls or holds, at every level it rises or holds with the skill, and both change
// somewhere; the needed fill climbs from about a half to about nine tenths.
TEST(TuneCommand, WinRatesFallAsLevelsRiseAndRiseWithSkill) {
    testsupport::TempDir dir;
    const std::string chart = (dir.Path() / "chart.png").string();
    Result r = testsupport::RunCliInProcess(
        {"tune", "--skills", "0.2,0.6,1", "--seeds", "1", "--levels", "1,4,9,14", "--out", chart, "--size", "300x200"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<Row> rows = ParseTable(r.out, 3);
    ASSERT_EQ(rows.size(), 4u) << r.out;
    EXPECT_NEAR(rows.front().needed, 0.5f, 0.03f);
    EXPECT_NEAR(rows.back().needed, 0.9f, 0.03f);
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GT(rows[i].needed, rows[i - 1].needed) << "level " << rows[i].level;
        for (size_t s = 0; s < 3; ++s) EXPECT_LE(rows[i].win[s], rows[i - 1].win[s]) << "level " << rows[i].level << " skill " << s;
    }
    for (const Row& row : rows)
        for (size_t s = 1; s < 3; ++s) EXPECT_GE(row.win[s], row.win[s - 1]) << "level " << row.level << " skill " << s;
    EXPECT_GT(rows.front().win[2] + rows.front().win[1], rows.back().win[2] + rows.back().win[1]) << "the levels get harder";
    EXPECT_GT(rows.front().win[2], rows.front().win[0]) << "skill tells";
    EXPECT_GE(rows.front().fill[2], 0.95f) << "a thorough heating measures about a full fill";

    engine::ImageData image;
    ASSERT_TRUE(engine::DecodeImage(testsupport::ReadFile(chart), image));
    EXPECT_EQ(image.width, 300);
    EXPECT_EQ(image.height, 200);
}

TEST(TuneCommand, BadArgumentsAreUsageErrors) {
    for (std::vector<std::string> args : {std::vector<std::string>{"tune", "--skills", "0.5,1.5"},
                                          {"tune", "--skills", "a"},
                                          {"tune", "--skills", ""},
                                          {"tune", "--skills", "0.5,"},
                                          {"tune", "--seeds", "0"},
                                          {"tune", "--levels", "0"},
                                          {"tune", "--levels", "99"},
                                          {"tune", "--size", "10x10"},
                                          {"tune", "--size", "300"},
                                          {"tune", "extra"}}) {
        Result r = testsupport::RunCliInProcess(args);
        EXPECT_EQ(r.code, 2) << args.back() << ": " << r.err;
        EXPECT_NE(r.err.find("emberblade"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// Each level's runs are averaged per skill; runs of other levels or skills do not count.
TEST(DifficultyTable, AveragesEachLevelsRunsPerSkill) {
    std::vector<TuningRun> runs = {{1, 0, 0.4f, false}, {1, 0, 0.6f, true}, {1, 1, 1.f, true}, {2, 0, 0.2f, false}};
    DifficultyTable t = DifficultyTable::From({0.2f, 0.9f}, {{1, 0.5f}, {2, 0.7f}}, runs);
    ASSERT_EQ(t.levels.size(), 2u);
    EXPECT_FLOAT_EQ(t.levels[0].reached[0], 0.5f);
    EXPECT_FLOAT_EQ(t.levels[0].winRate[0], 0.5f);
    EXPECT_FLOAT_EQ(t.levels[0].winRate[1], 1.f);
    EXPECT_FLOAT_EQ(t.levels[1].reached[1], 0.f) << "no runs: nothing reached";
    EXPECT_FLOAT_EQ(t.levels[1].winRate[0], 0.f);
    const engine::ImageData chart = t.Chart(240, 160);
    EXPECT_EQ(chart.rgba.size(), 240u * 160u * 4u);
}

// The chart reads on its own: fill values left of the axis, level numbers under it and a key above.
TEST(DifficultyTable, ChartLabelsItsAxesAndKey) {
    if (!engine::TextRasterizer::Shared().Available()) GTEST_SKIP() << "no fonts on this machine";
    DifficultyTable t = DifficultyTable::From({0.5f}, {{1, 0.5f}, {2, 0.7f}, {3, 0.9f}}, {{1, 0, 0.6f, true}});
    const int w = 600, h = 400;
    const engine::ImageData chart = t.Chart(w, h);
    const int margin = static_cast<int>(0.08f * h);
    // Dark pixels in a box, as text leaves them (the plot's own lines stay inside the axes).
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += chart.rgba[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4] < 160;
        return n;
    };
    EXPECT_GT(inkIn(0, margin, margin - 4, h - margin), 20) << "fill values";
    EXPECT_GT(inkIn(margin, h - margin + 6, w - margin, h), 20) << "level numbers";
    EXPECT_GT(inkIn(margin, 0, w, margin / 2 + 6), 20) << "key";
}

}  // namespace
