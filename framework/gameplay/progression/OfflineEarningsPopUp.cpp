/*
 * Shows the money earned while away and pays it once when the player continues. Configure sets the
 * amount that OnContinueButtonPressed later pays, so it has to come first.
 */
#include "framework/gameplay/progression/OfflineEarningsPopUp.h"

#include <cmath>

#include "framework/core/Saturating.h"
#include "framework/core/TextFormat.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"

namespace OVGameplay {

int64_t OfflineEarningsPopUp::Amount(int64_t time, float earningsPerMinute) {
    if (!std::isfinite(earningsPerMinute)) return 0;
    // The rate is rounded before multiplying, and only whole minutes count: 150 seconds at 2.6
    // gives 3 * 2 = 6.
    const int64_t perMinute = OVCore::Math::SaturatingTruncate(std::nearbyint(static_cast<double>(earningsPerMinute)));
    return OVCore::Math::SaturatingMul(perMinute, time / 60);
}

void OfflineEarningsPopUp::OnCreate() {
    // The flag pairs each increment of s_showing with one decrement, even if either method runs
    // twice.
    if (!m_counted) {
        m_counted = true;
        ++s_showing;
    }
}

void OfflineEarningsPopUp::OnDestroy() {
    if (m_counted) {
        m_counted = false;
        --s_showing;
    }
    PopUpBase::OnDestroy();
}

void OfflineEarningsPopUp::Configure(int64_t time, float earningsPerMinute) {
    m_amount = Amount(time, earningsPerMinute);
    if (engine::ui::Text* label = m_amountUI.Get())
        label->SetText(m_symbol + OVCore::TextFormat::Number(m_amount, m_earnedAmountFormat));
}

void OfflineEarningsPopUp::OnContinueButtonPressed() {
    if (m_paid || IsClosing()) return;
    // Set before the calls below, so a press that arrives during them can't pay again.
    m_paid = true;
    if (UpgradeManager* upgrades = UpgradeManager::Instance()) upgrades->ResetOfflineTime();
    if (SimpleBank* bank = SimpleBank::Instance()) bank->AddMoney(m_amount, "offline_earnings");
    Close();
}

}  // namespace OVGameplay
