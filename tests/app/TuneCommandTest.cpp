// `emberblade tune`: the level-difficulty report, played for real by the bot on the shipped levels.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/Content.h"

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

// The difficulty curve of the shipped levels, as tune measures it over ten seeds, on a sample of
// levels from the first to the last: any honest heating wins the first level, a middling hand wins
// the first five at least every other time, and the need rises with every level sampled, past the
// fourteenth's 0.9 too (heat past it still carries the knife through the cuts on the way), so that
// the last five need a skill of 0.85: 0.8 never wins them, 0.85 does at least every other time.
// Every skill's win rate falls with the level, rising by no more than one seed's worth from one
// sampled level to the next, and rises or holds with the skill; the seeds make some of them fractions.
TEST(TuneCommand, TheLevelsFollowTheDifficultyCurve) {
    testsupport::TempDir dir;
    const std::string chart = (dir.Path() / "chart.png").string();
    const std::vector<int> levels = {1, 2, 5, 10, 14, 15, 20, 21, 25, 30, 33, 36, 38, 40};
    std::string list;
    for (int l : levels) list += (list.empty() ? "" : ",") + std::to_string(l);
    Result r = testsupport::RunCliInProcess({"tune", "--skills", "0.2,0.5,0.8,0.85", "--levels", list, "--out", chart, "--size", "300x200"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<Row> rows = ParseTable(r.out, 4);
    ASSERT_EQ(rows.size(), levels.size()) << r.out;
    enum { S02, S05, S08, S085 };
    const float seed = 100.f / 10.f;  // one seed's worth of win rate, in per cent
    EXPECT_NEAR(rows.front().needed, 0.18f, 0.03f);
    EXPECT_GE(rows[0].win[S02], 90.f) << r.out;
    for (size_t i = 0; i < 3; ++i) EXPECT_GE(rows[i].win[S05], 50.f) << "level " << rows[i].level << "\n" << r.out;
    for (const Row& row : rows) {
        if (row.level == 14) {
            EXPECT_NEAR(row.needed, 0.9f, 0.005f);
        } else if (row.level > 14) {
            EXPECT_GT(row.needed, 0.9f) << "level " << row.level << " asks no more than the fourteenth";
        }
        if (row.level < 36) continue;
        EXPECT_LT(row.win[S08], 10.f) << "level " << row.level << "\n" << r.out;
        EXPECT_GE(row.win[S085], 50.f) << "level " << row.level << "\n" << r.out;
    }
    EXPECT_NEAR(rows.back().needed, 0.95f, 0.005f);
    bool fraction = false;
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t s = 0; s < 4; ++s) {
            if (i > 0) {
                if (s == 0) {
                    EXPECT_GT(rows[i].needed, rows[i - 1].needed) << "level " << rows[i].level;
                }
                EXPECT_LE(rows[i].win[s], rows[i - 1].win[s] + seed) << "level " << rows[i].level << " skill " << s << "\n" << r.out;
            }
            if (s > 0) {
                EXPECT_GE(rows[i].win[s], rows[i].win[s - 1]) << "level " << rows[i].level << " skill " << s;
                EXPECT_GE(rows[i].fill[s], rows[i].fill[s - 1]) << "level " << rows[i].level << " skill " << s;
            }
            fraction = fraction || (rows[i].win[s] > 0.f && rows[i].win[s] < 100.f);
        }
    EXPECT_TRUE(fraction) << "every win rate is all or nothing:\n" << r.out;

    engine::ImageData image;
    ASSERT_TRUE(engine::DecodeImage(testsupport::ReadFile(chart), image));
    EXPECT_EQ(image.width, 300);
    EXPECT_EQ(image.height, 200);
}

// The fill tune reports is the one the game decides the travel with: the burnt amount weighs as the
// shipped configuration says, not once. A bot of skill 0 holds the flame still until it scorches.
TEST(TuneCommand, ReportsTheEffectiveFillTheGameUses) {
    testsupport::TempDir dir;
    Result tune = testsupport::RunCliInProcess(
        {"tune", "--skills", "0", "--seeds", "1", "--levels", "1", "--out", (dir.Path() / "chart.png").string()});
    ASSERT_EQ(tune.code, 0) << tune.err;
    const std::vector<Row> rows = ParseTable(tune.out, 1);
    ASSERT_EQ(rows.size(), 1u) << tune.out;
    Result play = testsupport::RunCliInProcess(
        {"--data-dir", (dir.Path() / "data").string(), "autoplay", "--levels", "1", "--skill", "0", "--seed", "1"});
    ASSERT_EQ(play.code, 0) << play.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(play.out, m, std::regex(R"(fill (\d+\.\d+) burnt (-?\d+\.\d+))"))) << play.out;
    const float fill = std::stof(m[1]), burnt = std::stof(m[2]);
    ASSERT_GT(burnt, 0.05f) << "the hand did not scorch the blade: " << play.out;
    const auto config = nlohmann::json::parse(testsupport::ReadFile(content::ContentDir() / "Config/GameplayConfig.json"));
    const float burntPower = config.at("BurntPower").get<float>();
    EXPECT_NEAR(rows[0].fill[0], fill - burnt * burntPower, 0.015f) << tune.out << play.out;
}

// Upgrades bought before each run weigh in the fill tune reports, through the game's own torch: a
// stronger torch reaches more of the blade with the same hand, and wins the last level for a hand
// that loses it without.
TEST(TuneCommand, PlaysWithTheUpgradesItIsGiven) {
    testsupport::TempDir dir;
    auto playWith = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"tune", "--skills", "0.8", "--seeds", "3", "--levels", "40", "--out",
                                         (dir.Path() / "chart.png").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        Result tune = testsupport::RunCliInProcess(args);
        EXPECT_EQ(tune.code, 0) << tune.err;
        const std::vector<Row> rows = ParseTable(tune.out, 1);
        EXPECT_EQ(rows.size(), 1u) << tune.out;
        return rows.empty() ? Row{} : rows[0];
    };
    const Row plain = playWith({}), strong = playWith({"--upgrades", "torch_power=10"});
    ASSERT_FALSE(plain.fill.empty());
    ASSERT_FALSE(strong.fill.empty());
    EXPECT_GT(strong.fill[0], plain.fill[0] + 0.1f);
    EXPECT_EQ(plain.win[0], 0.f);
    EXPECT_GT(strong.win[0], 50.f);
}

TEST(TuneCommand, BadArgumentsAreUsageErrors) {
    for (std::vector<std::string> args : {std::vector<std::string>{"tune", "--skills", "0.5,1.5"},
                                          {"tune", "--skills", "a"},
                                          {"tune", "--skills", ""},
                                          {"tune", "--skills", "0.5,"},
                                          {"tune", "--seeds", "0"},
                                          {"tune", "--levels", "0"},
                                          {"tune", "--levels", "99"},
                                          {"tune", "--levels", "41"},
                                          {"tune", "--size", "10x10"},
                                          {"tune", "--size", "300"},
                                          {"tune", "--upgrades", "torch_power"},
                                          {"tune", "--upgrades", "blade=3"},
                                          {"tune", "--upgrades", "offline_earnings=3"},
                                          {"tune", "--upgrades", "torch_power=1001"},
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
