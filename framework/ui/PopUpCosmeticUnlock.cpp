/*
 * Fills a popup with one cosmetic's picture and name, then closes it by button or by a timed
 * routine. Both ways try the award before Close, and IsClosing stops whichever comes second.
 */
#include "framework/ui/PopUpCosmeticUnlock.h"

#include "engine/core/Log.h"
#include "framework/gameplay/progression/CosmeticManager.h"

namespace OVGameplay {

void PopUpCosmeticUnlock::Config(const CosmeticData& unlockData, Callback closeCallback, bool autoClose, bool awardOnClose) {
    m_unlockData = unlockData;
    m_closeCallback = std::move(closeCallback);
    m_autoAwardUnlock = awardOnClose;
    if (engine::ui::Image* image = m_displayImage.Get()) image->m_sprite = unlockData.displayImage;
    if (engine::ui::Text* name = m_displayName.Get()) name->SetText(unlockData.localKey);
    if (autoClose) StartRoutine(CloseAfterDelay());
}

engine::Routine PopUpCosmeticUnlock::CloseAfterDelay() {
    co_await engine::RealSeconds{CLOSED_DELAY};
    // The button may have been pressed during the wait, with the outro still playing; the callback
    // must not run then.
    if (IsClosing()) co_return;
    TryAwardPrize();
    if (m_closeCallback) m_closeCallback();
    Close();
}

void PopUpCosmeticUnlock::OnCloseButtonPressed() {
    if (IsClosing()) return;
    TryAwardPrize();
    Close();
}

void PopUpCosmeticUnlock::TryAwardPrize() {
    if (!m_autoAwardUnlock || m_awarded) return;
    // Set before the lookup, so the award is tried once even when there is no manager.
    m_awarded = true;
    if (CosmeticManager* cosmetics = CosmeticManager::InstanceIfExists()) cosmetics->UnlockItemWithClientID(m_unlockData.clientID, true);
    else engine::Log::Error("PopUpCosmeticUnlock: no cosmetic manager to award " + m_unlockData.clientID, &Owner());
}

}  // namespace OVGameplay
