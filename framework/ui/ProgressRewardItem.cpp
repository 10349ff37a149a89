/*
 * Picks the cosmetic the popup is about and draws its progress. Config loads the target, retires
 * one that is already finished, loads again and passes the result to ShowProgress, which also
 * serves later updates from the caller.
 */
#include "framework/ui/ProgressRewardItem.h"

#include <algorithm>
#include <cmath>

#include "framework/core/TextFormat.h"
#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/ProgressRewardManager.h"
#include "framework/ui/PopUpProgressReward.h"

namespace OVGameplay {

void ProgressRewardItem::Config(int levelForOverride, PopUpProgressReward* progressRewardPopUp) {
    m_progressRewardPopUp = engine::Ref<PopUpProgressReward>(progressRewardPopUp);
    m_levelForOverride = levelForOverride;
    LoadTarget();
    if (m_hasTarget && m_currentProgress >= ProgressRewardManager::TARGET_PERCENT) {
        if (CosmeticManager* cosmetics = CosmeticManager::InstanceIfExists()) cosmetics->SkipItemWithClientID(m_cosmeticData.clientID);
        // Progress goes back to zero before the reload, so if the same cosmetic is chosen again it
        // starts afresh. Without the reload the item would still show the finished target.
        ProgressRewardManager::SetNewProgressForClientID(m_cosmeticData.clientID, 0.f);
        LoadTarget();
    }
    if (engine::ui::Image* image = m_displayImage.Get()) image->m_sprite = m_hasTarget ? m_cosmeticData.displayImage : nullptr;
    ShowProgress(m_currentProgress);
}

void ProgressRewardItem::LoadTarget() {
    // Everything is cleared before the early returns, so a failed load cannot leave the previous
    // target behind.
    m_hasTarget = false;
    m_cosmeticData = {};
    m_currentProgress = 0.f;
    CosmeticManager* cosmetics = CosmeticManager::InstanceIfExists();
    if (!cosmetics) return;
    // The popup's own id is consulted only when the manager has no next unlock.
    if (const CosmeticData* next = cosmetics->GetNextUnlock(false)) {
        m_cosmeticData = *next;
    } else if (PopUpProgressReward* popup = m_progressRewardPopUp.Get(); popup && cosmetics->IsClientIDValid(popup->UnlockID())) {
        m_cosmeticData = cosmetics->GetCosmeticFromClientID(popup->UnlockID());
    } else {
        return;
    }
    m_hasTarget = true;
    m_currentProgress = ProgressRewardManager::GetRewardProgressFromClientID(m_cosmeticData.clientID);
}

void ProgressRewardItem::ShowProgress(float progress) {
    m_currentProgress = progress;
    // NaN and infinity are drawn as 0, while CurrentProgress still returns the value as given.
    const float shown = std::isfinite(progress) ? progress : 0.f;
    // The clamp keeps the conversion to an integer in range. In the default rounding mode 2.5
    // shows as 2 and 3.5 as 4.
    const auto percent = static_cast<int64_t>(std::nearbyint(std::clamp(shown, -1e9f, 1e9f)));  // ties to even
    if (engine::ui::Text* text = m_progressDisplayText.Get()) text->SetText(OVCore::TextFormat::Format(m_percentageFormat, percent));
    const float fill = std::clamp(shown / ProgressRewardManager::TARGET_PERCENT, 0.f, 1.f);
    if (engine::ui::Image* bar = m_fillImageBar.Get()) bar->m_fillAmount = fill;
    // The two fills add up to 1: with a target of 100, a progress of 25 gives the bar 0.25 and
    // this image 0.75.
    if (engine::ui::Image* display = m_fillImageDisplay.Get()) display->m_fillAmount = 1.f - fill;
}

}  // namespace OVGameplay
