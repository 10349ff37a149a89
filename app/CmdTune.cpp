/*
 * Measures difficulty by playing levels with the autoplay bot for each mix of level, skill and
 * seed, then prints a table and writes a chart. A first game is booted only to count the listed
 * levels. Each run then gets its own scratch folder, a save written into it that stands at the
 * wanted level, and a runtime that boots from that save. Results gather in runs and the required
 * fills in needed, and DifficultyTable combines them once all runs are over. One run that cannot
 * start or finish ends the command without a table.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

#include <unistd.h>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "content/Content.h"
#include "content/knife/KnifeContent.h"
#include "content/levels/LevelScenes.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/SaveDataManager.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "framework/gameplay/scenes/SceneHandler.h"
#include "game/flow/KnifeUpgrades.h"
#include "game/flow/ProjectSaveDataInterface.h"
#include "game/knife/AutoplayBot.h"
#include "game/knife/DifficultyReport.h"

namespace app {

namespace {

// The defaults and limits quoted here are repeated as literals in CmdTune and ParseUpgrades, so
// both have to change together.
const char* TUNE_USAGE =
    "usage: emberblade tune [--skills LIST] [--seeds N] [--levels LIST] [--upgrades LIST] [--out FILE] [--size WxH]\n"
    "  Plays every level headless with the autoplay bot at each skill and seed, each run from a fresh\n"
    "  game, and prints per level the fill it needs, the fill each skill reaches and each skill's win\n"
    "  rate; writes the same as a PNG chart (levels across; above, fill up, the needed fill dashed, a\n"
    "  line per skill from blue to orange, dots sized by the win rate; below, each skill's win rate).\n"
    "  Nothing of the player's data is touched.\n"
    "  --skills LIST  comma-separated skills in 0..1 (default 0.2,0.5,0.8,0.85,1)\n"
    "  --seeds N      runs per level and skill, seeds 1..N (default 10, at most 50)\n"
    "  --levels LIST  comma-separated 1-based levels (default: every level of the game)\n"
    "  --upgrades LIST  comma-separated NAME=LEVEL, the upgrades bought before each run (torch_power,\n"
    "                 steady_flame; levels 0 to 1000; default none)\n"
    "  --out FILE     the chart (default difficulty.png)\n"
    "  --size WxH     the chart's size in pixels (default 1200x700, each side 200 to 8192)\n";

// Parses a comma-separated list and holds every number to min and max, both included. It throws
// for an empty list, so callers may read the first element of the result without a test.
std::vector<double> NumberList(const std::string& flag, const std::string& text, double min, double max) {
    std::vector<double> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        size_t used = 0;
        double v = 0;
        try {
            v = std::stod(item, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // The length test refuses trailing text such as 0.5x, where stod stops after three
        // characters. The range test is written as a negation so that nan, which fails every
        // comparison, is refused too.
        if (item.empty() || used != item.size() || !(v >= min && v <= max)) {
            std::ostringstream range;
            range << min << " to " << max;
            throw UsageError(flag + ": '" + Shown(item) + "' is not a number from " + range.str());
        }
        out.push_back(v);
    }
    // getline yields no last empty item for a text ending in a comma, so 0.2,0.5, would pass as
    // two numbers without this test. An empty text stops at out.empty(), before back() could be
    // called on it.
    if (out.empty() || text.back() == ',') throw UsageError(flag + " needs a comma-separated list");
    return out;
}

// A scratch data folder for one run, removed with it.
struct ScratchDir {
    std::filesystem::path path;
    // The process id keeps two tune commands apart and the run number keeps the runs of one
    // command apart. Anything left under the same name is removed first, so a run cannot pick up
    // an old save.
    explicit ScratchDir(int run) {
        path = std::filesystem::temp_directory_path() /
               ("emberblade-tune-" + std::to_string(::getpid()) + "-" + std::to_string(run));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        // The error code form does not throw on a file system error, which matters in a destructor
        // that may run while another exception is passing.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

using UpgradeLevels = std::vector<std::pair<std::string, int>>;

// "torch_power=10,steady_flame=3": upgrades the game plays with, by name.
UpgradeLevels ParseUpgrades(const std::string& text) {
    UpgradeLevels out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const size_t eq = item.find('=');
        const std::string name = item.substr(0, eq);
        // Accepts the playable upgrades except the offline earnings one, which is refused even if
        // the list holds it.
        const bool known = std::any_of(std::begin(KnifeUpgrades::PLAYABLE), std::end(KnifeUpgrades::PLAYABLE),
                                       [&](const char* n) { return name == n && name != KnifeUpgrades::OFFLINE_EARNINGS; });
        // Tested before the value is read: without an equals sign eq is npos, eq + 1 wraps to 0,
        // and the name itself would be parsed as the number.
        if (eq == std::string::npos || !known)
            throw UsageError("--upgrades: '" + Shown(item) + "' is not torch_power=LEVEL or steady_flame=LEVEL");
        // For torch_power=10 the sign is at index 11, so the text from index 12 on, 10, goes to
        // NumberList. An empty value after the sign is refused there.
        out.emplace_back(name, static_cast<int>(NumberList("--upgrades", item.substr(eq + 1), 0, 1000)[0]));
    }
    if (out.empty() || text.back() == ',') throw UsageError("--upgrades needs a comma-separated list");
    return out;
}

// A game whose saved progress stands at `level` (0-based) with `upgrades` bought, booted to that
// level's start screen.
struct FreshGame {
    engine::Runtime runtime;
    // Options writes the save while the runtime member is being initialised, so the progress is on
    // disk before the runtime exists and before StartGame reads it.
    FreshGame(const CommandContext& ctx, const std::filesystem::path& dir, int level, const UpgradeLevels& upgrades = {})
        : runtime(Options(ctx, dir, level, upgrades)) {
        content::StartGame(runtime);
    }
    static engine::RuntimeOptions Options(const CommandContext& ctx, const std::filesystem::path& dir, int level,
                                          const UpgradeLevels& upgrades) {
        {
            // The inner block ends the store and its preferences before the runtime opens the same
            // folder, so the two never hold it together.
            engine::PreferenceStore prefs(dir);
            ProjectSaveDataInterface buckets;
            OVCore::SaveData::SaveDataManager store(&prefs);
            store.Initialise(&buckets);
            store.SetInt(OVGameplay::GameProgressManager::KEY_LEVEL, level);
            for (const auto& [name, bought] : upgrades) store.SetInt(OVGameplay::UpgradeManager::KEY_LEVEL, bought, name);
            store.Save();
        }
        // A copy of the context with the data folder swapped for the scratch one; the streams and
        // content folder stay the caller's. This swap is what keeps the runs away from the
        // player's own save.
        CommandContext scratch{ctx.out, ctx.err, dir, ctx.contentDir};
        return GameRuntimeOptions(scratch, false);
    }
};

// The levels the scene handler's lists spell out; past them the game goes on with the last ones.
int ListedLevels(const OVGameplay::SceneHandler& handler) {
    using Load = OVGameplay::SceneHandler::LoadType;
    // A list that is not set counts as 0 levels, which CmdTune reports as a game without levels.
    auto size = [](const auto& list) { return list ? static_cast<int>(list->levels.size()) : 0; };
    switch (handler.LoadingType()) {
        case Load::SIMPLE_SCENE:
            return size(handler.m_simple);
        case Load::MULTI_SCENE:
        case Load::MULTI_SCENE_DIFFICULTY_AUTOSCALE:
            return size(handler.m_multiOverrideList);
        // With 10 overrides and 30 difficulty rows this gives 30, and with 10 and 5 it gives 10.
        case Load::MULTI_SCENE_DIFFICULTY_SCALE:
            // Rows are read by the stage itself: each row past the override list is a level of its own.
            return std::max(size(handler.m_multiOverrideList), size(handler.m_difficultyData));
    }
    return 0;
}

}  // namespace

int CmdTune(const std::vector<std::string>& argv, CommandContext& ctx) {
    Args args(argv, {"--skills", "--seeds", "--levels", "--upgrades", "--out", "--size"}, {"--help"});
    if (args.Has("--help")) {
        ctx.out << TUNE_USAGE;
        return 0;
    }
    if (!args.Positionals().empty()) throw UsageError("unexpected argument '" + Shown(args.Positionals()[0]) + "'");
    std::vector<float> skills;
    for (double s : NumberList("--skills", args.ValueOr("--skills", "0.2,0.5,0.8,0.85,1"), 0.0, 1.0)) skills.push_back(static_cast<float>(s));
    const int seeds = args.IntOr("--seeds", 10, 1, 50);
    const UpgradeLevels upgrades = args.Value("--upgrades") ? ParseUpgrades(*args.Value("--upgrades")) : UpgradeLevels{};
    const std::filesystem::path out = args.ValueOr("--out", "difficulty.png");
    int width = 1200, height = 700;
    // For 1200x700 the x is at index 4, and each half goes through NumberList for its range.
    // Without an x the vector stays empty and the size test below throws.
    if (auto size = args.Value("--size")) {
        const auto x = size->find('x');
        std::vector<double> wh = x == std::string::npos ? std::vector<double>{}
                                                         : std::vector<double>{NumberList("--size", size->substr(0, x), 200, 8192)[0],
                                                                               NumberList("--size", size->substr(x + 1), 200, 8192)[0]};
        if (wh.size() != 2) throw UsageError("--size: '" + Shown(*size) + "' is not WxH");
        width = static_cast<int>(wh[0]);
        height = static_cast<int>(wh[1]);
    }

    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::vector<int> levels;
    {
        // How many levels the game lists, from a first boot.
        ScratchDir dir(0);
        FreshGame game(ctx, dir.path, 0);
        // The handler is looked up only after the start screen has been waited for, since booting
        // the game is what brings it up.
        AutoplayBot(game.runtime, 1.f, 1).WaitForScreen("StartScreen", 2000);
        auto* handler = OVGameplay::SceneHandler::Instance();
        const int count = handler ? ListedLevels(*handler) : 0;
        if (count == 0) {
            ctx.err << "emberblade tune: the game lists no levels\n";
            return 1;
        }
        // The upper limit is the count just found, so asking for level 31 of 30 is a usage error
        // and not a run past the list.
        if (auto list = args.Value("--levels"))
            for (double l : NumberList("--levels", *list, 1, count)) levels.push_back(static_cast<int>(l));
        else
            for (int l = 1; l <= count; ++l) levels.push_back(l);
        game.runtime.Quit();
    }

    std::vector<std::pair<int, float>> needed;
    std::vector<TuningRun> runs;
    int run = 1;
    for (int level : levels) {
        // A negative value means not found yet. The fill belongs to the level and not to the bot,
        // so once a run has found it the later skills and seeds skip the search.
        float need = -1.f;
        // With the defaults, 5 skills and 10 seeds make 50 separate games for each level.
        for (size_t s = 0; s < skills.size(); ++s)
            for (int seed = 1; seed <= seeds; ++seed, ++run) {
                ScratchDir dir(run);
                // Levels count from 1 on the command line and in messages but from 0 in the save,
                // hence the minus one.
                FreshGame game(ctx, dir.path, level - 1, upgrades);
                AutoplayBot bot(game.runtime, skills[s], static_cast<uint32_t>(seed));
                if (!bot.WaitForScreen("StartScreen", 2000)) {
                    ctx.err << "emberblade tune: level " << level << " did not start\n";
                    return 1;
                }
                // The start screen shows before the level has loaded; its markers come a few frames on.
                for (int i = 0; i < 300 && need < 0.f; ++i) {
                    need = NeededFill(game.runtime, content::END_OF_LEVEL_TAG, content::KNIFE_REACH);
                    if (need < 0.f) game.runtime.Step();
                }
                std::optional<LevelResult> r = bot.PlayLevel();
                if (!r) {
                    ctx.err << "emberblade tune: the game did not reach the end of level " << level << "\n";
                    return 1;
                }
                // The skill is stored as its index, so the table needs the skills list in this
                // same order to read it back.
                runs.push_back({level, s, r->effectiveFill, r->complete});
                game.runtime.Quit();
            }
        needed.emplace_back(level, need);
    }
    DifficultyTable table = DifficultyTable::From(skills, needed, runs);
    // The table is printed before the chart is written, so the numbers are not lost when the
    // picture cannot be saved.
    ctx.out << table.Text();
    // WritePng answers with an error text that is empty on success; any other answer makes the
    // exit code 1.
    if (std::string error = engine::WritePng(out, table.Chart(width, height)); !error.empty()) {
        ctx.err << "emberblade tune: cannot write " << error << "\n";
        return 1;
    }
    ctx.out << "chart: " << out.string() << "\n";
    return 0;
}

}  // namespace app
