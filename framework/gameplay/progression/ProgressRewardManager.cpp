/*
 * Keeps one progress float per client ID in the save store, the ID serving as sub key under
 * KEY_PROGRESS.
 */
#include "framework/gameplay/progression/ProgressRewardManager.h"

#include "framework/core/Orvane.h"

float ProgressRewardManager::GetRewardProgressFromClientID(const std::string& clientID) {
    return Orvane::GetFloat(KEY_PROGRESS, 0.f, clientID);
}

void ProgressRewardManager::SetNewProgressForClientID(const std::string& clientID, float progress) {
    Orvane::SetFloat(KEY_PROGRESS, progress, clientID);
}

// The callback, when set, runs before this returns and gets PopUpNotShown.
void ProgressRewardManager::TryDoUnlockFlow(int, const ResultCallback& callback) {
    if (callback) callback(Result::PopUpNotShown);
}
