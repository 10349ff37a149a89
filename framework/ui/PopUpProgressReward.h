#pragma once
// The progress-reward popup: shows the progress towards a cosmetic and, once the caller reports
// the target reached, offers it through a rewarded video or lets the player decline (the cosmetic
// is skipped and its progress starts again). A still-locked popup closes by itself after
// CONTINUE_DELAY seconds of real time. The caller learns the outcome as a Result.
//
// Set the unlock id before Config: with neither a next unlock nor a valid unlock id there is
// nothing to show, and the popup closes at once with PopUpNotShown.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "framework/gameplay/progression/ProgressRewardManager.h"
#include "framework/ui/PopUpBase.h"
#include "framework/ui/ProgressRewardItem.h"

namespace OVGameplay {

class PopUpProgressReward : public OVCore::UI::PopUpBase {
public:
    using Result = ProgressRewardManager::Result;

    static inline const std::string PREFAB_NAME = "Prefabs/Popups/PopUpProgressReward";
    static constexpr float CONTINUE_DELAY = 2.f;

    engine::Ref<ProgressRewardItem> m_progressRewardItem;
    engine::Ref<engine::SceneObject> m_rewardedVideoButton;
    engine::Ref<engine::SceneObject> m_noThanksButton;
    engine::Ref<engine::ui::Image> m_iconImage;

    void Config(int levelForOverride, ProgressRewardManager::ResultCallback callback);
    void SetUnlockID(const std::string& unlockClientID) { m_unlockClientID = unlockClientID; }
    const std::string& UnlockID() const { return m_unlockClientID; }
    virtual void ProgressFlowComplete(bool hasUnlocked);
    // Bound to the video button; the rewarded-video service calls OnRewardVideoComplete on success.
    virtual void OnRewardVideoClicked() {}
    void OnRewardVideoComplete();
    virtual void OnNoThanksPressed();
    static bool IsShowing() { return s_isShowing > 0; }

    void OnDestroy() override;

private:
    engine::Routine OfferReward();
    engine::Routine ContinueAfterDelay();
    void CloseWith(Result result);

    std::string m_unlockClientID;
    ProgressRewardManager::ResultCallback m_levelCompleteCallback;
    bool m_counted = false;
    bool m_done = false;  // a result was given; every later button press is ignored
    static inline int s_isShowing = 0;  // open popups: a count, so no close order can leave it set
};

}  // namespace OVGameplay
