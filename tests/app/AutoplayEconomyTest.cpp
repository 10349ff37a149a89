// The economy as `autoplay` runs it: what each level pays and buys, kept on the disk as each line is
// written, through a kill and a restart; and money that never goes below zero.
#include <csignal>
#include <ctime>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Cli.h"
#include "support/Running.h"
#include "support/TempDir.h"

namespace {

using testsupport::Running;

struct Line {
    int64_t level = 0;
    bool complete = false;
    int64_t coins = 0;
    int64_t bank = 0;
    int64_t xp = 0;
    int64_t xpLevel = 0;
    bool levelUp = false;
    int64_t levelUpCoins = 0;
    std::string prize;  // "+N" coins or a look
    std::vector<std::string> bought;
};

// One line of autoplay's output with the progression on; fails the test when it is not one.
Line Parse(const std::string& text) {
    static const std::regex form(
        R"(level (\d+) fill \S+ burnt \S+ travel \S+ (complete|gameover) frames \d+ coins \+(\d+) bank (-?\d+) xp \+(\d+) xplevel (\d+)(?: levelup \+(\d+))?(?: prize (\S+))?(?: bought (\S+))?)");
    std::smatch m;
    Line line;
    EXPECT_TRUE(std::regex_match(text, m, form)) << text;
    if (m.empty()) return line;
    line.level = std::stoll(m[1]);
    line.complete = m[2] == "complete";
    line.coins = std::stoll(m[3]);
    line.bank = std::stoll(m[4]);
    line.xp = std::stoll(m[5]);
    line.xpLevel = std::stoll(m[6]);
    line.levelUpCoins = m[7].matched ? std::stoll(m[7]) : 0;
    line.levelUp = m[7].matched;
    line.prize = m[8].str();
    std::istringstream names(m[9].str());
    for (std::string name; std::getline(names, name, ',');) line.bought.push_back(name);
    return line;
}

// Coins paid besides the level's own: a prize box's, a level-up's.
int64_t ExtraCoins(const Line& line) {
    return (line.prize.rfind('+', 0) == 0 ? std::stoll(line.prize.substr(1)) : 0) + line.levelUpCoins;
}

std::string Saved(const std::string& data, const std::string& key, const std::string& type, const std::string& sub = {}) {
    std::vector<std::string> args = {"--data-dir", data, "save", "get", key, "--type", type};
    if (!sub.empty()) args.insert(args.end(), {"--sub", sub});
    testsupport::CliResult r = testsupport::RunCliInProcess(args);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
}

int64_t SavedBank(const std::string& data) { return std::stoll(Saved(data, "simple_bank_money", "long")); }

// A long run that shops between levels: the bank never goes below zero, every level pays, each line's
// bank follows from the one before (plus the level's coins, less what was bought), the last line is
// what the disk holds, and the looks bought and given by level are owned.
TEST(AutoplayEconomy, ALongRunThatShopsNeverGoesBelowZero) {
    testsupport::TempDir dir;
    const std::string data = dir.Path().string();
    testsupport::CliResult r = testsupport::RunCliInProcess(
        {"--data-dir", data, "autoplay", "--levels", "200", "--shop", "--seed", "9"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream out(r.out);
    std::map<std::string, int> bought;
    std::string lastLook;
    int lines = 0, prizes = 0;
    int64_t xpLevel = 1;
    int64_t bank = 0;
    for (std::string text; std::getline(out, text); ++lines) {
        Line line = Parse(text);
        EXPECT_GE(line.bank, 0) << text;
        EXPECT_GT(line.coins, 0) << text;
        const int64_t extraCoins = ExtraCoins(line);
        if (line.bought.empty()) EXPECT_EQ(line.bank, bank + line.coins + extraCoins) << text;
        else EXPECT_LT(line.bank, bank + line.coins + extraCoins) << text;
        prizes += !line.prize.empty();
        EXPECT_GT(line.xp, 0) << text;
        EXPECT_EQ(line.xpLevel, xpLevel + (line.levelUp ? 1 : 0)) << text;
        xpLevel = line.xpLevel;
        bank = line.bank;
        if (line.prize.rfind("knife_", 0) == 0) lastLook = line.prize;
        for (const std::string& name : line.bought) {
            ++bought[name];
            if (name.rfind("knife_", 0) == 0) lastLook = name;
        }
    }
    EXPECT_EQ(lines, 200);
    EXPECT_EQ(prizes, 200 / 3) << "a prize box every third level won";
    EXPECT_EQ(xpLevel, 5) << "the last of the experience table's five levels";
    EXPECT_EQ(Saved(data, "current_level", "int"), std::to_string(xpLevel - 1));
    EXPECT_EQ(SavedBank(data), bank);
    for (const char* name : {"torch_power", "steady_flame", "offline_earnings"}) {
        EXPECT_GT(bought[name], 0) << name;
        EXPECT_EQ(Saved(data, "upgrade_manager_upgrade", "int", name), std::to_string(bought[name])) << name;
    }
    // Looks too, from the shop or the prize box: the last one bought or won is worn, and all five are
    // owned by the end.
    ASSERT_FALSE(lastLook.empty());
    EXPECT_EQ(Saved(data, "current_cosmetic", "string", "knife_looks"), lastLook);
    const std::string owned = Saved(data, "unlocked_items", "list", "knife_looks");
    for (const char* look : {"knife_steel", "knife_gold", "knife_ember", "knife_frost", "knife_jade"})
        EXPECT_NE(owned.find(look), std::string::npos) << look << " in " << owned;
}

// Killed outright between levels, a run keeps the coins and purchases of every line it wrote; a
// new run goes on from there, with nothing paid twice.
TEST(AutoplayEconomy, AKilledRunKeepsEveryCoinItReported) {
    testsupport::TempDir dir;
    const std::string data = dir.Path().string();
    Line last;
    int purchases = 0;
    {
        Running run({"--data-dir", data, "autoplay", "--levels", "200", "--shop", "--seed", "4", "--skill", "1"});
        ASSERT_TRUE(run.Started());
        std::string text;
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(run.ReadLine(text)) << "line " << i + 1;
            last = Parse(text);
            purchases += static_cast<int>(last.bought.size());
        }
        EXPECT_TRUE(run.StillRunning());
        run.Signal(SIGKILL);
        run.Wait();
    }
    ASSERT_GT(purchases, 0) << "the run bought something before it was killed";
    EXPECT_EQ(SavedBank(data), last.bank);

    testsupport::CliResult again = testsupport::RunCliInProcess({"--data-dir", data, "autoplay", "--levels", "1"});
    ASSERT_EQ(again.code, 0) << again.err;
    Line next = Parse(again.out.substr(0, again.out.find('\n')));
    EXPECT_EQ(next.level, last.level + (last.complete ? 1 : 0));
    EXPECT_EQ(next.bank, last.bank + next.coins + ExtraCoins(next));
}

// What the upgrades buy shows in play: the same hand heats more of the blade with a stronger torch,
// and burns it less with a steadier flame.
TEST(AutoplayEconomy, TheUpgradesChangeHowTheBladeHeats) {
    struct Reading {
        double fill, burnt;
    };
    auto play = [](const std::string& upgrade, int level, const char* skill) {
        testsupport::TempDir dir;
        const std::string data = dir.Path().string();
        if (level > 0) {
            testsupport::CliResult set = testsupport::RunCliInProcess(
                {"--data-dir", data, "save", "set", "upgrade_manager_upgrade", std::to_string(level), "--sub", upgrade, "--type", "int"});
            EXPECT_EQ(set.code, 0) << set.err;
        }
        testsupport::CliResult r =
            testsupport::RunCliInProcess({"--data-dir", data, "autoplay", "--levels", "1", "--skill", skill, "--seed", "2"});
        EXPECT_EQ(r.code, 0) << r.err;
        std::smatch m;
        static const std::regex figures(R"(fill (\S+) burnt (\S+))");
        EXPECT_TRUE(std::regex_search(r.out, m, figures)) << r.out;
        return m.empty() ? Reading{0, 0} : Reading{std::stod(m[1]), std::stod(m[2])};
    };
    const Reading plain = play("torch_power", 0, "0.5"), strong = play("torch_power", 10, "0.5");
    EXPECT_GT(strong.fill, plain.fill + 0.1) << "a stronger torch";
    // The hand that rests on one spot: a moving flame no longer burns the blade.
    const Reading lingering = play("steady_flame", 0, "0"), steady = play("steady_flame", 8, "0");
    EXPECT_LT(steady.burnt, lingering.burnt - 0.05) << "a steadier flame";
}

// Back after an hour, the game opens with the offline earnings; autoplay collects them, as a player
// would, and plays on.
TEST(AutoplayEconomy, OfflineEarningsAreCollectedOnReturn) {
    testsupport::TempDir dir;
    const std::string data = dir.Path().string();
    testsupport::CliResult first = testsupport::RunCliInProcess({"--data-dir", data, "autoplay", "--levels", "1"});
    ASSERT_EQ(first.code, 0) << first.err;
    const int64_t bank = Parse(first.out.substr(0, first.out.find('\n'))).bank;
    const std::string hourAgo = std::to_string(static_cast<int64_t>(std::time(nullptr)) - 3600);
    ASSERT_EQ(testsupport::RunCliInProcess({"--data-dir", data, "save", "set", "while_away_time_stamp", hourAgo, "--type", "int"}).code, 0);

    testsupport::CliResult back = testsupport::RunCliInProcess({"--data-dir", data, "autoplay", "--levels", "1"});
    ASSERT_EQ(back.code, 0) << back.err;
    Line line = Parse(back.out.substr(0, back.out.find('\n')));
    // The first level of the offline-earnings curve pays 10 a minute, for 60 minutes (a minute more
    // when the clock turns over during the run).
    const int64_t earned = line.bank - bank - line.coins;
    EXPECT_TRUE(earned == 600 || earned == 610) << earned;
}

}  // namespace
