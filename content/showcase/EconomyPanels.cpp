/*
 * Builds the economy panel of the showcase and adds it to the list of panels. Building prepares
 * the services, registers the upgrades and the gems, then lays out widgets and buttons around
 * those shared managers. A click on a coin or gem button changes a manager and touches no widget,
 * while the leave button sends pause events and moves the clock. Registration has to come before
 * the widgets and the offline earnings text, since they ask for upgrades and gems by name.
 */
#include "content/showcase/ShowcasePanels.h"

#include "content/ui/EconomyTemplates.h"
#include "content/ui/Kit.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/core/CoreEvents.h"
#include "framework/core/ServiceHub.h"
#include "framework/gameplay/progression/ProjectUpgrades.h"
#include "framework/gameplay/progression/ResourcesManager.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"

namespace content {

namespace {

using namespace engine;

constexpr const char* GEMS = "gems";
constexpr int64_t AWAY_SECONDS = 30 * 60;

// What a game that uses the upgrades does at its start: registers them, then configures once.
void RegisterUpgrades(Runtime& rt) {
    // Both managers must exist by now, which is why BuildEconomyPanel calls EnsureShowcaseServices
    // first. An upgrade whose asset does not load is left out and the rest still register.
    OVGameplay::UpgradeManager& upgrades = *OVGameplay::UpgradeManager::Instance();
    for (const char* name : {ProjectUpgrades::UPGRADE_EXAMPLE0, ProjectUpgrades::UPGRADE_EXAMPLE1})
        if (auto asset = LoadUpgradeAsset(rt, name)) upgrades.Register(name, asset, 0);
    if (auto asset = LoadUpgradeAsset(rt, ProjectUpgrades::OFFLINE_EARNINGS))
        upgrades.RegisterOfflineEarnings(ProjectUpgrades::OFFLINE_EARNINGS, asset, 0);
    upgrades.Configure(false);
    OVGameplay::ResourcesManager::Instance()->RegisterResource(GEMS);
}

// Going away for half an hour as the game sees it: the pause relay stamps the time, the clock moves
// on, and coming back checks the time away.
void LeaveForHalfAnHour() {
    // The order gives the time away: pause, advance by 1800 seconds, resume. If the clock moved
    // before the first event, both events would see the same time.
    OVCore::CoreEvents::SendHighPriorityOnApplicationPauseEvent(true);
    Clock::SetOverrideSeconds(Clock::UtcNowSeconds() + AWAY_SECONDS);
    OVCore::CoreEvents::SendHighPriorityOnApplicationPauseEvent(false);
}

// The callback calls StartRound again, so a new 90 second round follows each finished one. It
// holds a Ref instead of the raw pointer, and the chain ends once Get() returns null.
void StartRound(OVGameplay::TimerWidget* timer) {
    Ref<OVGameplay::TimerWidget> self(timer);
    timer->StartCountDown(90.f, [self] {
        if (OVGameplay::TimerWidget* t = self.Get()) StartRound(t);
    });
}

void BuildEconomyPanel(Runtime& rt, Transform& root) {
    EnsureShowcaseServices(rt);
    RegisterUpgrades(rt);
    SceneObject* canvas = &ShowcaseCanvas(rt, root)->Owner();

    MakeCoinWidget(rt, canvas, {-250.f, 580.f});
    MakeResourcesWidget(rt, canvas, GEMS, "", {250.f, 580.f});

    MakeUpgradeButton(rt, canvas, ProjectUpgrades::UPGRADE_EXAMPLE0, {0.f, 370.f});
    MakeUpgradeButton(rt, canvas, ProjectUpgrades::UPGRADE_EXAMPLE1, {0.f, 140.f});
    kit::MakeText(rt, canvas, "Caps", "The second one stops at level 4", 36.f, kit::PANEL, {900.f, 50.f}, {0.f, 10.f});

    StartRound(MakeTimerWidget(rt, canvas, {-250.f, -110.f}, OVGameplay::TimerWidget::Format::MINUTES_SECONDS));
    MakeSoundToggleWidget(rt, canvas, {250.f, -110.f});

    // Two buttons 430 wide, centred at -235 and 235, span -450 to 450 with a gap of 40, which
    // lines them up with the 900 wide button below.
    kit::MakeButton(rt, canvas, "+100 coins", kit::POSITIVE, {-235.f, -310.f}, {430.f, 150.f})->OnClick().Add([] {
        if (auto* bank = OVGameplay::SimpleBank::Instance()) bank->AddMoney(100, "showcase");
    });
    kit::MakeButton(rt, canvas, "+25 gems", kit::POSITIVE, {235.f, -310.f}, {430.f, 150.f})->OnClick().Add([] {
        if (auto* resources = OVGameplay::ResourcesManager::Instance())
            if (resources->IsRegistered(GEMS)) resources->Add(GEMS, 25);
    });
    kit::MakeButton(rt, canvas, "Leave for 30 minutes", kit::ACCENT, {0.f, -500.f}, {900.f, 150.f})->OnClick().Add(LeaveForHalfAnHour);
    ui::Text* away = kit::MakeText(rt, canvas, "Away", "", 36.f, kit::PANEL, {900.f, 60.f}, {0.f, -630.f});
    auto* upgrades = OVGameplay::UpgradeManager::Instance();
    // If the offline earnings asset did not load, nothing is registered under that name and the
    // line stays blank.
    if (upgrades->IsRegistered(ProjectUpgrades::OFFLINE_EARNINGS))
        away->SetText("Away pays " + upgrades->GetValueFormatted(ProjectUpgrades::OFFLINE_EARNINGS) + ", for two hours at most");
}

}  // namespace

void AddEconomyPanels(std::vector<ShowcasePanel>& panels) {
    panels.push_back({"Economy", "Coin bank, upgrades with looks and a cap, offline earnings, counters, a timer and the sound toggle",
                      BuildEconomyPanel});
}

}  // namespace content
