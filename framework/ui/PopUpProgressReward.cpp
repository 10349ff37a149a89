/*
 * Takes one reward popup from Config to a single Result. Config lets the item choose the target
 * and copies its client id, and ProgressFlowComplete then starts either the offer, which waits for
 * a button, or a timed close. All these paths end in CloseWith, which reports the result and
 * closes the popup.
 */
#include "framework/ui/PopUpProgressReward.h"

#include "framework/core/Orvane.h"
#include "framework/gameplay/progression/CosmeticManager.h"

namespace OVGameplay {

void PopUpProgressReward::Config(int levelForOverride, ProgressRewardManager::ResultCallback callback) {
    m_levelCompleteCallback = std::move(callback);
    // Config may run again on the same popup: the callback is replaced, but the popup is counted
    // once.
    if (!m_counted) {
        m_counted = true;
        ++s_isShowing;
    }
    ProgressRewardItem* item = m_progressRewardItem.Get();
    if (item) item->Config(levelForOverride, this);
    if (!item || !item->HasTarget()) {
        CloseWith(Result::PopUpNotShown);
        return;
    }
    // The item may have picked the manager's next unlock instead of the id set earlier, so the id
    // follows the target shown.
    m_unlockClientID = item->Target().clientID;
    if (engine::ui::Image* icon = m_iconImage.Get()) icon->m_sprite = item->Target().displayImage;
}

void PopUpProgressReward::ProgressFlowComplete(bool hasUnlocked) {
    if (m_done) return;
    StartRoutine(hasUnlocked ? OfferReward() : ContinueAfterDelay());
}

engine::Routine PopUpProgressReward::OfferReward() {
    if (engine::SceneObject* video = m_rewardedVideoButton.Get()) video->SetActive(true);
    Orvane::IncreaseRewardAdOfferedCount();
    ProgressRewardManager::SendItemAtTargetPercent(m_unlockClientID);
    if (engine::SceneObject* decline = m_noThanksButton.Get()) decline->SetActive(true);
    co_await engine::NextFrame{};
}

engine::Routine PopUpProgressReward::ContinueAfterDelay() {
    co_await engine::RealSeconds{CONTINUE_DELAY};
    CloseWith(Result::RewardInProgress);
}

void PopUpProgressReward::OnRewardVideoComplete() {
    if (m_done) return;
    if (!m_unlockClientID.empty())
        if (CosmeticManager* cosmetics = CosmeticManager::InstanceIfExists()) cosmetics->UnlockItemWithClientID(m_unlockClientID, true);
    CloseWith(Result::AdRewardShown);
}

void PopUpProgressReward::OnNoThanksPressed() {
    if (m_done) return;
    if (CosmeticManager* cosmetics = CosmeticManager::InstanceIfExists()) cosmetics->SkipItemWithClientID(m_unlockClientID);
    ProgressRewardManager::UserSkippedReward(m_unlockClientID);
    CloseWith(Result::RewardRejected);
}

void PopUpProgressReward::CloseWith(Result result) {
    if (m_done) return;
    // Set before the callback runs, so a callback that comes back into this popup cannot report a
    // second result.
    m_done = true;
    if (m_levelCompleteCallback) m_levelCompleteCallback(result);
    Close();
}

void PopUpProgressReward::OnDestroy() {
    // A popup destroyed before Config was never counted and must not lower the count.
    if (m_counted) {
        m_counted = false;
        --s_isShowing;
    }
    PopUpBase::OnDestroy();
}

}  // namespace OVGameplay
