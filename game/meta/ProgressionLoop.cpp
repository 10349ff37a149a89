/*
 * Counts the current level's cuts from gameplay events and turns them, with the outcome and the
 * heat, into coins and experience. INTRO clears the count and the settled flag, SettleLevel pays
 * once, and LevelComplete adds a key, may open a prize box and unlocks looks tied to levels.
 * Level-up coins are paid when the event arrives, while the popup waits for the next INTRO. Buying
 * and equipping both go through StateOf, so they follow the states the shop shows.
 */
#include "game/meta/ProgressionLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "framework/core/Orvane.h"
#include "framework/core/ServiceHub.h"
#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/ExperienceManager.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "framework/ui/OfflineEarningsPopUp.h"
#include "framework/ui/PopUpCosmeticUnlock.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/KnifeReport.h"
#include "game/meta/LevelUpPopUp.h"
#include "game/meta/PrizeBox.h"

using OVGameplay::CosmeticManager;
using OVGameplay::SimpleBank;
using OVGameplay::UpgradeManager;

// A win with 10 cuts and a fill of 0.5 pays 20 + 20 + 15 = 55; a loss with the same cuts pays 5 +
// 10 = 15, whatever the fill.
int64_t ProgressionLoop::CoinsFor(bool complete, int cuts, float effectiveFill) {
    const int64_t n = std::max(0, cuts);
    if (!complete) return COINS_LOSS + n * COINS_PER_CUT_LOST;
    // std::clamp would let a NaN through and rounding that gives no usable number, so a fill that
    // is not finite earns no heat bonus.
    const float heat = std::isfinite(effectiveFill) ? std::clamp(effectiveFill, 0.f, 1.f) : 0.f;
    return COINS_WIN + n * COINS_PER_CUT + std::llround(static_cast<double>(heat) * COINS_FULL_HEAT);
}

int32_t ProgressionLoop::XpFor(bool complete, int cuts) {
    // Only a win counts cuts: 10 of them give 30 + 20 = 50. The clamp limits the result to 2030
    // and keeps the product from overflowing.
    return complete ? XP_WIN + std::clamp(cuts, 0, 1000) * XP_PER_CUT : XP_LOSS;
}

void ProgressionLoop::Init() {
    OVGameplay::ExperienceManager::LevelUp.Add(this, &ProgressionLoop::ExperienceManager_LevelUp);
    GameplayEvents::GameStateChangedEvent.Add(this, &ProgressionLoop::Gameplay_GameStateChangedEvent);
    GameplayEvents::KnifeSlicedObjectEvent.Add(this, &ProgressionLoop::GameplayEvents_KnifeSlicedObjectEvent);
    GameplayEvents::LevelComplete.Add(this, &ProgressionLoop::GameplayEvents_LevelComplete);
    UpgradeManager* upgrades = UpgradeManager::Instance();
    // The event handlers are added above this return, so levels are still counted and paid without
    // an upgrade manager.
    if (!upgrades) return;
    for (const Upgrade& u : m_upgrades) {
        if (!u.data || upgrades->IsRegistered(u.name)) continue;
        if (u.offlineEarnings) upgrades->RegisterOfflineEarnings(u.name, u.data, 0);
        else upgrades->Register(u.name, u.data, 0);
    }
    if (!upgrades->IsConfigured()) upgrades->Configure(false);
}

void ProgressionLoop::OnDestroy() {
    OVGameplay::ExperienceManager::LevelUp.Remove(this, &ProgressionLoop::ExperienceManager_LevelUp);
    GameplayEvents::GameStateChangedEvent.Remove(this, &ProgressionLoop::Gameplay_GameStateChangedEvent);
    GameplayEvents::KnifeSlicedObjectEvent.Remove(this, &ProgressionLoop::GameplayEvents_KnifeSlicedObjectEvent);
    GameplayEvents::LevelComplete.Remove(this, &ProgressionLoop::GameplayEvents_LevelComplete);
}

void ProgressionLoop::Gameplay_GameStateChangedEvent(GameStates state) {
    // A level (new or again) starts in INTRO: nothing cut, nothing paid.
    if (state != GameStates::INTRO) return;
    m_cuts = 0;
    m_settled = false;
    if (m_levelUpToShow > 0) {
        if (auto* popup = OVCore::UI::PopUpBase::ShowPopUp<LevelUpPopUp>(LevelUpPopUp::PREFAB_NAME))
            popup->Configure(m_levelUpToShow, m_levelUpReward);
        // Cleared even if the popup could not be created, so a level-up is offered on one start
        // screen only.
        m_levelUpToShow = 0;
    }
}

void ProgressionLoop::ExperienceManager_LevelUp(int32_t level, int32_t reward) {
    // Paid at once (saved with the level), shown when the next level is up.
    if (reward > 0)
        if (SimpleBank* bank = SimpleBank::InstanceIfExists()) bank->AddMoney(reward, "level up");
    m_levelUpToShow = level + 1;  // counted from 1, as the experience bar shows it
    m_levelUpReward = std::max(0, reward);
    // Separate from the popup's copy because TakeLevelUpReward resets it to -1; a level-up that
    // paid 0 can still be told from no level-up.
    m_levelUpPaid = m_levelUpReward;
}

int64_t ProgressionLoop::LevelCoins(bool complete) const {
    // Worked out on each call from the cuts so far and the knife's present fill, so the result can
    // change until the level is settled; m_lastCoins then holds what was paid.
    return CoinsFor(complete, m_cuts, KnifeReport::Read(GetRuntime()).effectiveFill);
}

int64_t ProgressionLoop::SettleLevel(bool complete) {
    if (m_settled) return 0;
    SimpleBank* bank = SimpleBank::Instance();
    if (!bank) return 0;
    // Set only once a bank is found: a call without one pays nothing and leaves the level open for
    // a later call.
    m_settled = true;
    m_lastCoins = LevelCoins(complete);
    bank->AddMoney(m_lastCoins, complete ? "level complete" : "game over");
    m_lastXp = XpFor(complete, m_cuts);
    if (auto* xp = OVGameplay::ExperienceManager::InstanceIfExists()) xp->GiveXP(m_lastXp);
    return m_lastCoins;
}

const ProgressionLoop::Look* ProgressionLoop::FindLook(const std::string& id) const {
    for (const Look& look : m_looks)
        if (look.id == id) return &look;
    return nullptr;
}

ProgressionLoop::LookState ProgressionLoop::StateOf(const std::string& id) const {
    const CosmeticManager* cosmetics = CosmeticManager::InstanceIfExists();
    const Look* look = FindLook(id);
    if (!cosmetics || !cosmetics->IsConfigured() || !look || !cosmetics->IsClientIDValid(id)) return LookState::LOCKED;
    // Ownership is tested before price, so a look already owned is not offered for sale again.
    if (cosmetics->HasUnlockedCosmetic(id))
        return cosmetics->GetClientIDOfCurrentCosmetic() == id ? LookState::EQUIPPED : LookState::OWNED;
    // A positive price wins over an unlock level: a look with both is FOR_SALE, and
    // GameplayEvents_LevelComplete, which takes only LOCKED looks, passes it by.
    return look->price > 0 ? LookState::FOR_SALE : LookState::LOCKED;
}

bool ProgressionLoop::BuyLook(const std::string& id) {
    const Look* look = FindLook(id);
    SimpleBank* bank = SimpleBank::InstanceIfExists();
    // Purchase has to stay the last test, since it takes the money; the earlier ones make sure
    // there is a look to give for it.
    if (!look || !bank || StateOf(id) != LookState::FOR_SALE || !bank->Purchase(look->price)) return false;
    // FOR_SALE is returned only when the cosmetics manager exists and is configured, so no null
    // check is needed here.
    CosmeticManager::Instance()->UnlockItemWithClientID(id, true);  // saves the store
    return true;
}

bool ProgressionLoop::EquipLook(const std::string& id) {
    const LookState state = StateOf(id);
    // Equipping the look already worn counts as success and is passed on again.
    if (state != LookState::OWNED && state != LookState::EQUIPPED) return false;
    CosmeticManager::Instance()->EquipCosmetic(id);
    return true;
}

void ProgressionLoop::GameplayEvents_LevelComplete() {
    // Comes before the cosmetics check so that the level's key is counted even when the return
    // below is taken.
    OpenPrizeBox();
    CosmeticManager* cosmetics = CosmeticManager::InstanceIfExists();
    if (!cosmetics || !cosmetics->IsConfigured()) return;
    // Raised before the progress moves on: the level being left is one more completed.
    const int completed = OVGameplay::GameProgressManager::CurrentLevel() + 1;
    for (const Look& look : m_looks) {
        // With CurrentLevel at 4, completed is 5 and a look with unlockLevel 5 is given. Lower
        // unlock levels pass too, so a look missed earlier is caught up here.
        if (look.unlockLevel <= 0 || look.unlockLevel > completed || StateOf(look.id) != LookState::LOCKED) continue;
        // StateOf also answers LOCKED for an id the cosmetics do not know; this keeps such an id
        // from being unlocked.
        if (!cosmetics->IsClientIDValid(look.id)) continue;
        // Owned at once (and saved); the popup only shows it.
        cosmetics->UnlockItemWithClientID(look.id, false);
        if (auto* popup = OVCore::UI::PopUpBase::ShowPopUp<OVGameplay::PopUpCosmeticUnlock>(OVGameplay::PopUpCosmeticUnlock::PREFAB_NAME))
            popup->Config(cosmetics->GetCosmeticFromClientID(look.id), nullptr, true, false);
    }
}

void ProgressionLoop::OpenPrizeBox() {
    if (!OVCore::ServiceHub::HasCore()) return;
    const int keys = PrizeBox::Keys() + 1;
    Orvane::SetInt(PrizeBox::KEY_KEYS, keys);  // saved as the level is left
    // With 2 keys saved, this level's key makes 3 and opens a box. If a box is already showing,
    // the key still counts towards a later one.
    if (keys < PrizeBox::KEYS || PrizeBoxPopUp::IsShowingAny()) return;
    const int index = PrizeBox::BoxesOpened();
    // Every other box holds a look while the shop has one for sale.
    const Look* look = nullptr;
    // Boxes 0, 2 and 4 hold coins. Boxes 1, 3 and 5 take the first look for sale in the order of
    // m_looks, or coins when there is none.
    if (index % 2 == 1)
        for (const Look& l : m_looks)
            if (!look && StateOf(l.id) == LookState::FOR_SALE) look = &l;
    auto* popup = OVCore::UI::PopUpBase::ShowPopUp<PrizeBoxPopUp>(PrizeBoxPopUp::PREFAB_NAME);
    if (!popup) return;
    const CosmeticManager* cosmetics = CosmeticManager::InstanceIfExists();
    popup->Configure(look ? look->id : std::string(), look && cosmetics ? cosmetics->GetCosmeticFromClientID(look->id).localKey : std::string(),
                     PrizeBox::Coins(index));
}

std::string ProgressionLoop::BuyCheapest() {
    UpgradeManager* upgrades = UpgradeManager::InstanceIfExists();
    SimpleBank* bank = SimpleBank::InstanceIfExists();
    if (!upgrades || !bank) return {};
    const Upgrade* bestUpgrade = nullptr;
    const Look* bestLook = nullptr;
    int64_t bestCost = std::numeric_limits<int64_t>::max();
    for (const Upgrade& u : m_upgrades) {
        if (!upgrades->IsRegistered(u.name) || upgrades->IsAtLevelCap(u.name)) continue;
        const int64_t cost = upgrades->GetCost(u.name);
        // The strict comparison keeps the first of equal costs. Looks are scanned after upgrades
        // against the same bestCost, so at 100 each the upgrade is bought.
        if (cost < bestCost && bank->CanAfford(cost)) {
            bestUpgrade = &u;
            bestCost = cost;
        }
    }
    for (const Look& look : m_looks)
        if (StateOf(look.id) == LookState::FOR_SALE && look.price < bestCost && bank->CanAfford(look.price)) {
            bestLook = &look;
            // At most one of the two candidates stays set, so the code below can tell which kind
            // won.
            bestUpgrade = nullptr;
            bestCost = look.price;
        }
    // BuyLook charges the bank itself, so the Purchase below is for upgrades only.
    if (bestLook) return BuyLook(bestLook->id) ? bestLook->id : std::string();
    if (!bestUpgrade || !bank->Purchase(bestCost)) return {};
    upgrades->Upgrade(bestUpgrade->name);
    Orvane::Save();
    return bestUpgrade->name;
}

// Answers one popup per call, in this order, and skips those already closing. The prize box goes
// through OnCollectPressed so that its prize is granted; the level-up popup is simply closed, as
// its coins were paid earlier.
bool ProgressionLoop::AnswerPopUp() {
    if (auto* away = GetRuntime().FindObjectOfType<OVGameplay::OfflineEarningsPopUp>(); away && !away->IsClosing()) {
        away->OnContinueButtonPressed();
        Orvane::Save();
        return true;
    }
    if (auto* box = GetRuntime().FindObjectOfType<PrizeBoxPopUp>(); box && !box->IsClosing()) {
        box->OnCollectPressed();
        return true;
    }
    if (auto* up = GetRuntime().FindObjectOfType<LevelUpPopUp>(); up && !up->IsClosing()) {
        up->Close();
        return true;
    }
    if (auto* look = GetRuntime().FindObjectOfType<OVGameplay::PopUpCosmeticUnlock>(); look && !look->IsClosing()) {
        look->OnCloseButtonPressed();
        return true;
    }
    return false;
}

void ProgressionLoop::AnswerPopUps(engine::Runtime& runtime) {
    ProgressionLoop* loop = InstanceIfExists();
    if (!loop) return;
    // At most 10 popups are answered, with up to 600 steps after each, so a popup that stays up
    // cannot hang the caller. The inner loop ends when no popup of any kind is left or the runtime
    // is asked to quit.
    for (int popups = 0; popups < 10 && loop->AnswerPopUp(); ++popups)
        for (int f = 0; f < 600 && runtime.FindObjectOfType<OVCore::UI::PopUpBase>() && !runtime.QuitRequested(); ++f) runtime.Step();
}
