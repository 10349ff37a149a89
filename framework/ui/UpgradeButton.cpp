/*
 * Keeps an upgrade button in step with the bank and the upgrade manager. Bank changes, re-enabling
 * and purchases all lead to UpdateUI, which rereads level, cost and money, then sets the labels,
 * hint, interactability and animator state. Nothing is refreshed until OnStart has run, and each
 * entry point passes Ready before it uses the manager. Counters stored per upgrade type through
 * Orvane decide when the hint arrow shows.
 */
#include "framework/ui/UpgradeButton.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "framework/audio/AudioAccess.h"
#include "framework/core/Orvane.h"
#include "framework/core/ServiceHub.h"
#include "framework/core/TextFormat.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"

namespace OVGameplay {

void UpgradeButton::OnCreate() { SimpleBank::MoneyValueChanged.Add(this, &UpgradeButton::SimpleBank_MoneyValueChanged); }

void UpgradeButton::OnDestroy() { SimpleBank::MoneyValueChanged.Remove(this, &UpgradeButton::SimpleBank_MoneyValueChanged); }

// Forgetting the look makes the refresh in OnEnable ask the animator again, even for the same
// state, which Play would otherwise skip.
void UpgradeButton::OnDisable() { m_look.clear(); }

void UpgradeButton::OnEnable() {
    if (m_started) UpdateUI();
}

// Name and sibling order are set only here; later refreshes leave them alone.
void UpgradeButton::OnStart() {
    m_started = true;
    if (!Ready()) return;
    UpgradeManager& upgrades = *UpgradeManager::Instance();
    if (engine::ui::Text* name = m_name.Get()) name->SetText(upgrades.GetName(m_type));
    SetOrder();
    // Counts one more start at which the upgrade was affordable. It must come before UpdateUI,
    // which compares this count with the hint threshold.
    if (Money() >= upgrades.GetCost(m_type)) Orvane::IncrementAndSetInt(KEY_AFFORD_COST, m_type);
    UpdateUI();
}

void UpgradeButton::SimpleBank_MoneyValueChanged(int64_t) {
    if (m_started) UpdateUI();
}

// True guarantees that UpgradeManager::Instance() is not null, which the callers rely on when they
// dereference it. The flag is mutable so that this const check, repeated on every refresh, logs
// only once.
bool UpgradeButton::Ready() const {
    UpgradeManager* upgrades = UpgradeManager::Instance();
    if (upgrades && upgrades->IsRegistered(m_type)) return true;
    if (!m_warnedUnregistered) {
        m_warnedUnregistered = true;
        engine::Log::Error("UpgradeButton: upgrade '" + m_type + "' is not registered", &Owner());
    }
    return false;
}

// Without a bank the balance counts as 0, so any upgrade with a positive cost shows as
// unaffordable.
int64_t UpgradeButton::Money() const {
    SimpleBank* bank = SimpleBank::Instance();
    return bank ? bank->Money() : 0;
}

void UpgradeButton::UpdateUI() {
    if (!Ready()) return;
    UpgradeManager& upgrades = *UpgradeManager::Instance();
    // Levels are stored from 0 but shown from 1: stored level 0 reads "Level 1" with the default
    // format.
    const int displayLevel = upgrades.GetLevel(m_type) + 1;
    m_upgradeCost = upgrades.GetCost(m_type);
    if (engine::ui::Text* cost = m_cost.Get())
        cost->SetText(upgrades.GetCostFormatted(m_type, -1, m_costValueFormat.empty() ? "#,##0" : m_costValueFormat));
    if (engine::ui::Text* value = m_value.Get()) value->SetText(upgrades.GetValueFormatted(m_type));
    if (engine::ui::Text* level = m_level.Get()) level->SetText(OVCore::TextFormat::Format(m_levelString, displayLevel));

    const bool atCap = upgrades.IsAtLevelCap(m_type);
    const int64_t money = Money();
    if (m_FTUEUpgradeArrow) {
        const int shownWhileAffordable = Orvane::GetInt(KEY_AFFORD_COST, 0, m_type);
        const int attempts = upgrades.GetAttemptsWhilstAvailableBeforeUpgradeHint(m_type);
        const bool purchased = Orvane::GetBool(KEY_PURCHASED, false, m_type);
        // The hint needs an affordable upgrade below its cap, and either no purchase yet or enough
        // affordable starts. With attempts at 3, a purchased upgrade gets the arrow once the count
        // reaches 3; with -1 the count is ignored and only a never purchased upgrade gets it.
        ApplyHint(!atCap && money >= m_upgradeCost &&
                  ((attempts != -1 && shownWhileAffordable >= attempts) || !purchased));
    }
    if (atCap) {
        SetMaxLevelVisual();
    } else if (m_costType == CostType::MONEY) {
        SetInteractable(money >= m_upgradeCost);
        Play(money < m_upgradeCost ? ANIM_DISABLED : ANIM_DEFAULT);
    }
}

void UpgradeButton::OnPressed() {
    if (!Ready()) return;
    UpgradeManager& upgrades = *UpgradeManager::Instance();
    if (upgrades.IsAtLevelCap(m_type)) {
        SetInteractable(false);
        return;
    }
    // The cost of the level bought now, not the one of the last refresh.
    const int64_t cost = upgrades.GetCost(m_type);
    SimpleBank* bank = SimpleBank::Instance();
    // Purchase is the gate: when it fails, no level, counter or effect has changed yet. The button
    // stays locked until a refresh finds enough money.
    if (!bank || !bank->Purchase(cost)) {
        SetInteractable(false);
        return;
    }
    if (OVCore::ServiceHub::HasAudio())
        if (OVAudio::AudioSoundList* sounds = OVCore::ServiceHub::Audio().AudioSoundList())
            OVCore::ServiceHub::Audio().PlayOneShotSFX(sounds->UpgradeButton, 1.f, 2, 1.f);
    // Restarts the hint count. This and the purchased flag below must be written before UpdateUI,
    // which reads both.
    Orvane::SetInt(KEY_AFFORD_COST, 0, m_type);
    if (engine::SceneObject* vfx = m_onPressVFX.Get()) {
        engine::Runtime& rt = GetRuntime();
        // The template itself is left untouched for the next purchase; the copy is switched on
        // explicitly and removed after VFX_PRESS_SPAWN_TIME.
        if (engine::SceneObject* copy = rt.Clone(*vfx, &GetTransform())) {
            copy->SetActive(true);
            rt.Destroy(copy, VFX_PRESS_SPAWN_TIME);
        }
    }
    upgrades.Upgrade(m_type, false);
    Orvane::SetInt(KEY_UNAFFORD_COST, 0, m_type);
    if (!Orvane::GetBool(KEY_PURCHASED, false, m_type)) Orvane::SetBool(KEY_PURCHASED, true, m_type);
    UpdateUI();
    if (m_uiAnimator) {
        if (upgrades.IsAtLevelCap(m_type))
            SetMaxLevelVisual();
        else
            SetToDefaultState();
    }
}

// Callers must have passed Ready. The blocker follows the state of all hints, not just this one,
// so this upgrade's hint is stored first.
void UpgradeButton::ApplyHint(bool enable) {
    UpgradeManager& upgrades = *UpgradeManager::Instance();
    upgrades.SetUpgradeHintActive(m_type, enable);
    if (engine::SceneObject* arrow = m_FTUEUpgradeArrow.Get()) arrow->SetActive(enable);
    if (engine::SceneObject* blocker = m_uiBlocker.Get())
        if (upgrades.GetForceUpdateOnHint(m_type)) blocker->SetActive(upgrades.AreAllHintsActive());
}

void UpgradeButton::SetMaxLevelVisual() {
    SetInteractable(false);
    Play(ANIM_MAX);
}

void UpgradeButton::SetToDefaultState() { Play(Money() < m_upgradeCost ? ANIM_DISABLED : ANIM_DEFAULT); }

void UpgradeButton::SetOrder() {
    const int order = UpgradeManager::Instance()->GetOrder(m_type);
    // A negative order leaves the button where the scene placed it.
    if (order >= 0) GetTransform().SetSiblingIndex(order);
}

void UpgradeButton::SetInteractable(bool interactable) {
    if (engine::ui::Button* button = m_button.Get()) button->SetInteractable(interactable);
}

void UpgradeButton::Play(const std::string& state) {
    // Asked again on every refresh: the look last asked for is left as it is, not restarted.
    OVCore::UI::UIAnimator* animator = m_uiAnimator.Get();
    if (!animator || state == m_look) return;
    m_look = state;
    animator->PlayAnimation(state);
}

}  // namespace OVGameplay
