// The economy as the showcase's Economy panel runs it, on the game's upgrade assets
// (content/Config/Upgrades): the upgrade manager's cost query next to the asset's own curve (the
// manager adds the name lookup), and one headless frame of the panel while the coin counter counts
// next to one while it is still.
#include <benchmark/benchmark.h>

#include <string>

#include "content/Content.h"
#include "content/showcase/ShowcaseScene.h"
#include "engine/core/Runtime.h"
#include "framework/gameplay/progression/CoinWidget.h"
#include "framework/gameplay/progression/ProjectUpgrades.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"

namespace {

struct EconomyPanel {
    engine::Runtime rt{[] {
        engine::RuntimeOptions options;
        options.contentDir = content::ContentDir();
        return options;
    }()};

    EconomyPanel() {
        content::InstallPreferenceStore(rt);
        content::RegisterAll(rt);
        const auto panels = content::ShowcasePanels();
        content::RegisterShowcaseScene(rt, panels, content::FindShowcasePanel(panels, "Economy"));
        rt.LoadSceneAsync(content::SHOWCASE_SCENE, engine::LoadSceneMode::Single);
        rt.RunFrames(3);
    }
};

const char* const NAMES[] = {ProjectUpgrades::UPGRADE_EXAMPLE0, ProjectUpgrades::UPGRADE_EXAMPLE1, ProjectUpgrades::OFFLINE_EARNINGS};

void BM_ManagerGetCost(benchmark::State& state) {
    EconomyPanel panel;
    OVGameplay::UpgradeManager& upgrades = *OVGameplay::UpgradeManager::Instance();
    int i = 0;
    for (auto _ : state) {
        const int64_t cost = upgrades.GetCost(NAMES[i % 3], i % 40);
        benchmark::DoNotOptimize(cost);
        ++i;
    }
}
BENCHMARK(BM_ManagerGetCost);

void BM_AssetGetCost(benchmark::State& state) {
    EconomyPanel panel;
    OVGameplay::UpgradeManager& upgrades = *OVGameplay::UpgradeManager::Instance();
    const OVGameplay::UpgradeData* assets[] = {&upgrades.GetData(NAMES[0]), &upgrades.GetData(NAMES[1]), &upgrades.GetData(NAMES[2])};
    int i = 0;
    for (auto _ : state) {
        const int64_t cost = assets[i % 3]->GetCost(i % 40);
        benchmark::DoNotOptimize(cost);
        ++i;
    }
}
BENCHMARK(BM_AssetGetCost);

// Every frame the bank jumps by a million coins, so the counter always has steps to take.
void BM_PanelFrameWhileCounting(benchmark::State& state) {
    EconomyPanel panel;
    OVGameplay::SimpleBank& bank = *OVGameplay::SimpleBank::Instance();
    for (auto _ : state) {
        bank.AddMoney(1'000'000, "bench");
        panel.rt.Step();
    }
    auto* coins = panel.rt.FindObjectOfType<OVGameplay::CoinWidget>();
    state.counters["shown"] = static_cast<double>(coins ? coins->FollowValue() : -1);
}
BENCHMARK(BM_PanelFrameWhileCounting);

void BM_PanelFrameStill(benchmark::State& state) {
    EconomyPanel panel;
    for (auto _ : state) panel.rt.Step();
}
BENCHMARK(BM_PanelFrameStill);

}  // namespace

BENCHMARK_MAIN();
