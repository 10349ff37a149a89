/*
 * Opens a popup when offline earnings are reported and pays them once when the player continues.
 * Show lets one open at a time by the shared count, Configure fixes the amount, and the continue
 * button banks it and closes.
 */
#include "framework/ui/OfflineEarningsPopUp.h"

#include "framework/core/TextFormat.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"

namespace OVGameplay {

void OfflineEarningsPopUp::Install() {
    // Removing first keeps a repeated Install from subscribing twice, which would call Show twice
    // per event.
    UpgradeManager::OfflineEarningsEarned.Remove(&OfflineEarningsPopUp::UpgradeManager_OfflineEarningsEarned);
    UpgradeManager::OfflineEarningsEarned.Add(&OfflineEarningsPopUp::UpgradeManager_OfflineEarningsEarned);
}

OfflineEarningsPopUp* OfflineEarningsPopUp::Show(int64_t time, float earningsPerMinute) {
    if (IsShowing()) return nullptr;
    OfflineEarningsPopUp* popup = ShowPopUp<OfflineEarningsPopUp>(PREFAB_NAME);
    if (popup) popup->Configure(time, earningsPerMinute);
    return popup;
}

void OfflineEarningsPopUp::OnCreate() {
    if (!m_counted) {
        m_counted = true;
        ++s_showing;
    }
}

void OfflineEarningsPopUp::OnDestroy() {
    // Only a popup that was counted is taken off, and before the base sends its closed events, so
    // a listener there may already open the next one.
    if (m_counted) {
        m_counted = false;
        --s_showing;
    }
    PopUpBase::OnDestroy();
}

void OfflineEarningsPopUp::Configure(int64_t time, float earningsPerMinute) {
    m_amount = UpgradeManager::OfflineEarningsAmount(time, earningsPerMinute);
    if (engine::ui::Text* label = m_amountUI.Get())
        label->SetText(m_symbol + OVCore::TextFormat::Number(m_amount, m_earnedAmountFormat));
}

void OfflineEarningsPopUp::OnContinueButtonPressed() {
    // A second press, or one during the outro, must not pay again.
    if (m_paid || IsClosing()) return;
    m_paid = true;
    if (UpgradeManager* upgrades = UpgradeManager::Instance()) upgrades->ResetOfflineTime();
    if (SimpleBank* bank = SimpleBank::Instance()) bank->AddMoney(m_amount, "offline_earnings");
    Close();
}

}  // namespace OVGameplay
