#pragma once
// Progress towards a cosmetic, in percent per cosmetic id: at 100 the player is offered it.
//
// Switched off in this system: no progress is gained per level and the flow after a level shows
// nothing, because the cosmetics define no unlock order. The reward popup is a complete piece that
// a caller with its own target opens and drives.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

class ProgressRewardManager : public engine::SceneSingleton<ProgressRewardManager> {
public:
    using BasicDelegate = engine::Event<>;
    using StringBoolDelegate = engine::Event<const std::string&, bool>;
    using StringDelegate = engine::Event<const std::string&>;

    static constexpr float TARGET_PERCENT = 100.f;
    static constexpr const char* KEY_PROGRESS = "progress_reward_current_progress";

    enum class Result : int32_t { AdRewardShown = 0, RewardRejected = 1, RewardInProgress = 2, PopUpNotShown = 3 };
    using ResultCallback = std::function<void(Result)>;

    static inline BasicDelegate ItemFillStartedEvent;
    static inline StringBoolDelegate ItemFillEndedEvent;
    static inline StringDelegate ItemAtTargetPercent;

    bool IsEnabled() const { return false; }
    static float GetRewardProgressFromClientID(const std::string& clientID);
    static void SetNewProgressForClientID(const std::string& clientID, float progress);
    int GetRewardIncreaseForLevel(int /*levelCompletionIndex*/) const { return 0; }
    static bool HasProgressedEnoughToUnlock(const std::string& clientID) { return GetRewardProgressFromClientID(clientID) >= TARGET_PERCENT; }
    static void UserSkippedReward(const std::string& clientID) { SetNewProgressForClientID(clientID, 0.f); }
    // Every cosmetic counts as unlocked in order: reports PopUpNotShown (when there is a callback).
    void TryDoUnlockFlow(int levelForOverride, const ResultCallback& callback);

    static void SendItemFillStartedEvent() { ItemFillStartedEvent.Invoke(); }
    static void SendItemFillEndedEvent(const std::string& clientID, bool unlocked) { ItemFillEndedEvent.Invoke(clientID, unlocked); }
    static void SendItemAtTargetPercent(const std::string& clientID) { ItemAtTargetPercent.Invoke(clientID); }
};
