#include "game/meta/ProgressionLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "framework/core/Orvane.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "framework/ui/OfflineEarningsPopUp.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/KnifeReport.h"

using OVGameplay::SimpleBank;
using OVGameplay::UpgradeManager;

int64_t ProgressionLoop::CoinsFor(bool complete, int cuts, float effectiveFill) {
    const int64_t n = std::max(0, cuts);
    if (!complete) return COINS_LOSS + n * COINS_PER_CUT_LOST;
    const float heat = std::isfinite(effectiveFill) ? std::clamp(effectiveFill, 0.f, 1.f) : 0.f;
    return COINS_WIN + n * COINS_PER_CUT + std::llround(static_cast<double>(heat) * COINS_FULL_HEAT);
}

void ProgressionLoop::Init() {
    GameplayEvents::GameStateChangedEvent.Add(this, &ProgressionLoop::Gameplay_GameStateChangedEvent);
    GameplayEvents::KnifeSlicedObjectEvent.Add(this, &ProgressionLoop::GameplayEvents_KnifeSlicedObjectEvent);
    UpgradeManager* upgrades = UpgradeManager::Instance();
    if (!upgrades) return;
    for (const Upgrade& u : m_upgrades) {
        if (!u.data || upgrades->IsRegistered(u.name)) continue;
        if (u.offlineEarnings) upgrades->RegisterOfflineEarnings(u.name, u.data, 0);
        else upgrades->Register(u.name, u.data, 0);
    }
    if (!upgrades->IsConfigured()) upgrades->Configure(false);
}

void ProgressionLoop::OnDestroy() {
    GameplayEvents::GameStateChangedEvent.Remove(this, &ProgressionLoop::Gameplay_GameStateChangedEvent);
    GameplayEvents::KnifeSlicedObjectEvent.Remove(this, &ProgressionLoop::GameplayEvents_KnifeSlicedObjectEvent);
}

void ProgressionLoop::Gameplay_GameStateChangedEvent(GameStates state) {
    // A level (new or again) starts in INTRO: nothing cut, nothing paid.
    if (state != GameStates::INTRO) return;
    m_cuts = 0;
    m_settled = false;
}

int64_t ProgressionLoop::LevelCoins(bool complete) const {
    return CoinsFor(complete, m_cuts, KnifeReport::Read(GetRuntime()).effectiveFill);
}

int64_t ProgressionLoop::SettleLevel(bool complete) {
    if (m_settled) return 0;
    SimpleBank* bank = SimpleBank::Instance();
    if (!bank) return 0;
    m_settled = true;
    m_lastCoins = LevelCoins(complete);
    bank->AddMoney(m_lastCoins, complete ? "level complete" : "game over");
    return m_lastCoins;
}

std::string ProgressionLoop::BuyCheapest() {
    UpgradeManager* upgrades = UpgradeManager::InstanceIfExists();
    SimpleBank* bank = SimpleBank::InstanceIfExists();
    if (!upgrades || !bank) return {};
    const Upgrade* best = nullptr;
    int64_t bestCost = std::numeric_limits<int64_t>::max();
    for (const Upgrade& u : m_upgrades) {
        if (!upgrades->IsRegistered(u.name) || upgrades->IsAtLevelCap(u.name)) continue;
        const int64_t cost = upgrades->GetCost(u.name);
        if (cost < bestCost && bank->CanAfford(cost)) {
            best = &u;
            bestCost = cost;
        }
    }
    if (!best || !bank->Purchase(bestCost)) return {};
    upgrades->Upgrade(best->name);
    Orvane::Save();
    return best->name;
}

bool ProgressionLoop::CollectOfflineEarnings() {
    auto* popup = GetRuntime().FindObjectOfType<OVGameplay::OfflineEarningsPopUp>();
    if (!popup || popup->IsClosing()) return false;
    popup->OnContinueButtonPressed();
    Orvane::Save();
    return true;
}
