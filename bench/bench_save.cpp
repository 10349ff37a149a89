// The save store at its costs, on a store in a temporary folder filled the way a player a few hours
// in would have it (every bucket of the game, through the game's own save data interface):
// - a Save() with two dirty buckets, the frequent one (a level won), on the frame;
// - the worst of 20,000 such saves in a row, timed one by one (the benchmark's time is that worst
//   save, its counters the rest): long enough for the WAL to pass the
//   point where it is checkpointed, so any checkpoint that lands on the frame shows; the WAL's size
//   (largest, sampled, and at the end) and how many saves were held for the next one; of the saves
//   over 1 ms, how many blocked (the thread went to sleep: a lock, a sync, the disk) rather than
//   being preempted by other work on a loaded machine; and the pause
//   and quit paths (save, flush, checkpoint request) and the store's close, timed after them;
// - the start-up load of every bucket.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/SaveDataManager.h"
#include "game/flow/ProjectSaveDataInterface.h"
#include "tests/support/TempDir.h"

namespace {

using OVCore::SaveData::SaveDataManager;

// Every bucket filled the way a player a few hours in would have it.
void FillLikeTheGame(SaveDataManager& s) {
    s.SetString("vendor_id", "3f2c9a1e-7b44-4c1d-9e0a-5d8b6f1c2a70");
    s.SetString("debugger_settings", R"({"channels":[0,3,7],"overlay":false})");
    const char* counts[] = {"stats_session_count", "stats_boot_count", "stats_session_count_this_version",
                            "stats_boot_count_this_version", "total_number_of_plays", "interstitials_watched"};
    for (int i = 0; i < 6; ++i) s.SetInt(counts[i], 10 + i * 17);
    s.SetLong("stats_install_time", 1'700'000'000'123);
    s.SetLong("stats_session_finished_time_stamp", 1'700'100'000'456);
    s.SetLong("accumulative_session_time", 9'876'543);
    s.SetString("current_install_version", "0.0.1.0");
    s.SetString("original_install_version", "0.0.1.0");
    s.SetBool("MUSIC_ENABLED", true);
    s.SetBool("SFX_ENABLED", true);
    s.SetBool("haptic_enabled", false);

    s.SetLong("simple_bank_money", 1'520'337);
    s.SetInt("current_xp", 4410);
    s.SetInt("current_level", 17);
    s.SetInt("progress_manager_level", 42);
    s.SetInt("progress_manager_stage", 0);
    for (const char* upgrade : {"speed", "heat", "offline_earnings"}) {
        s.SetInt("upgrade_manager_upgrade", 12, upgrade);
        s.SetInt("upgrade_purchased", 11, upgrade);
        s.SetInt("upgrade_afford_cost", 3, upgrade);
    }
    s.SetInt("best_score", 981, "level");
    s.SetLong("while_away_time_stamp", 638'400'000'000'000'000);
    s.SetFloat("upgrade_decay", 0.35f);
    s.SetList<std::string>("unlocked_items", {"knife_default", "knife_chef", "knife_cleaver", "knife_katana",
                                                  "knife_butter", "knife_saw"});
    s.SetList<std::string>("seen_cosmetics", {"knife_default", "knife_chef", "knife_cleaver"});
    s.SetString("current_cosmetic", "knife_katana");
    s.SetInt("prize_box_current_index", 2);
    s.SetInt("progress_reward_current_progress", 60);
    s.SetInt("visits_to_prize_box_screen", 5);
}

struct Store {
    explicit Store(const std::filesystem::path& dir) : prefs(dir), store(&prefs) { store.Initialise(&delegate); }
    engine::PreferenceStore prefs;
    ProjectSaveDataInterface delegate;
    SaveDataManager store;
};

// A level won: the progress and the use statistics change, nothing else.
void DirtyTwoBuckets(SaveDataManager& s, int i) {
    s.SetInt("progress_manager_level", i);
    s.SetInt("total_number_of_plays", i);
}

void BM_SaveTwoDirtyBuckets(benchmark::State& state) {
    testsupport::TempDir dir;
    Store s(dir.Path());
    FillLikeTheGame(s.store);
    s.store.Save();
    int i = 0;
    for (auto _ : state) {
        DirtyTwoBuckets(s.store, ++i);
        s.store.Save();
    }
}
BENCHMARK(BM_SaveTwoDirtyBuckets)->Unit(benchmark::kMicrosecond);

// 20,000 saves in a row, each timed: the worst is the hitch a player would see. Then the pause and
// quit hooks as the game calls them, timed as well.
void BM_WorstSaveOf20000(benchmark::State& state) {
    constexpr int SAVES = 20000;
    testsupport::TempDir dir;
    std::optional<Store> store(std::in_place, dir.Path());
    Store& s = *store;
    FillLikeTheGame(s.store);
    s.store.Save();
    const std::filesystem::path wal = s.prefs.FilePath().string() + "-wal";
    auto walBytes = [&] {
        std::error_code ec;
        const auto size = std::filesystem::file_size(wal, ec);
        return ec ? 0.0 : static_cast<double>(size);
    };
    std::vector<double> ms;
    ms.reserve(SAVES);
    double pauseMs = 0, quitMs = 0, largestWal = 0, walAtEnd = 0;
    int held = 0, overBlocked = 0;
    int i = 0;
    auto voluntarySwitches = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    };
    auto timed = [](auto&& f) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        ms.clear();
        for (int n = 0; n < SAVES; ++n) {
            DirtyTwoBuckets(s.store, ++i);
            const long switches = voluntarySwitches();
            ms.push_back(timed([&] { s.store.Save(); }));
            if (ms.back() > 1.0 && voluntarySwitches() != switches) ++overBlocked;
            held += s.prefs.HasPendingChanges();
            if (n % 64 == 0) largestWal = std::max(largestWal, walBytes());
        }
        state.SetIterationTime(*std::max_element(ms.begin(), ms.end()) / 1e3);
        walAtEnd = walBytes();
        largestWal = std::max(largestWal, walAtEnd);
        DirtyTwoBuckets(s.store, ++i);
        pauseMs = std::max(pauseMs, timed([&] { s.store.DoOnApplicationPause(true); }));
        DirtyTwoBuckets(s.store, ++i);
        quitMs = std::max(quitMs, timed([&] { s.store.DoOnApplicationQuit(); }));
    }
    std::sort(ms.begin(), ms.end());
    state.counters["worst_ms"] = ms.back();
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["over_1ms"] = static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 1.0; }));
    state.counters["pause_ms"] = pauseMs;
    state.counters["quit_ms"] = quitMs;
    state.counters["over_1ms_blocked"] = overBlocked;
    state.counters["held"] = held;
    state.counters["wal_largest_kb"] = largestWal / 1024;
    state.counters["wal_end_kb"] = walAtEnd / 1024;
    state.counters["close_ms"] = timed([&] { store.reset(); });
}
BENCHMARK(BM_WorstSaveOf20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Start-up: open the preference store and load every bucket.
void BM_StartUpLoad(benchmark::State& state) {
    testsupport::TempDir dir;
    {
        Store s(dir.Path());
        FillLikeTheGame(s.store);
        // A long-lived player: many sub-keyed entries on top of the usual ones.
        for (int k = 0; k < state.range(0); ++k) s.store.SetInt("best_score", k, "placement" + std::to_string(k));
        s.store.DoOnApplicationQuit();
    }
    for (auto _ : state) {
        Store s(dir.Path());
        benchmark::DoNotOptimize(s.store.GetInt("progress_manager_level", 0));
    }
}
BENCHMARK(BM_StartUpLoad)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
