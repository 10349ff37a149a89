/*
 * Runs the level loop as a chain of callbacks. GenerateScenario loads the current level, and
 * FinishedLoading_callback starts it and shows the start screen. Leaving a level plays the cover
 * if there is one, then announces the result, unloads and records the outcome; the end of the
 * unload leads back to GenerateScenario. LevelTransition passes the next step to its animator, or
 * runs it at once without one, so the loop does not stall.
 */
#include "game/flow/SceneController.h"

#include "engine/core/Log.h"
#include "framework/core/Orvane.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/gameplay/scenes/SceneHandler.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreenManager.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/GameplayEvents.h"

void LevelTransition::OnCreate() {
    if (auto* a = m_animator.Get()) a->PlayAnimation(ANIM_IDLE, nullptr);
}

void LevelTransition::Play(const char* animation, std::function<void()> callback) {
    auto* a = m_animator.Get();
    if (!a) {
        // Nothing to show: the caller's step goes ahead at once.
        if (callback) callback();
        return;
    }
    // The callback may be empty, as when FinishedLoading_callback plays the outro, so it is tested
    // before the call.
    a->PlayAnimation(animation, [callback] {
        if (callback) callback();
    });
}

void LevelTransition::PlayIntro(std::function<void()> callback) { Play(ANIM_INTRO, std::move(callback)); }

void LevelTransition::PlayOutro(std::function<void()> callback) { Play(ANIM_OUTRO, std::move(callback)); }

void SceneController::GenerateScenario() {
    // Read afresh on each call, so one path serves both the next level and a repeated one:
    // whichever number the progress manager reports is loaded.
    int level = OVGameplay::GameProgressManager::CurrentLevel();
    OVGameplay::SceneHandler::Instance()->LoadStage(level, [this] { FinishedLoading_callback(); }, true);
}

void SceneController::FinishedLoading_callback() {
    OVGameplay::GameProgressManager::Instance()->StartStage();
    GameStateManager::Instance()->SetState(GameStates::INTRO);
    CameraManager::Instance()->CutToKnifeHeatingCamera();
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
    if (m_firstLoad) {
        // The very first level is shown without a transition.
        m_firstLoad = false;
        return;
    }
    if (m_useTransition)
        if (auto* t = m_transition.Get()) t->PlayOutro();
}

void SceneController::LoadNextLevel() { LeaveLevel([this] { SetLevelComplete(); }); }

void SceneController::ReloadLevel() { LeaveLevel([this] { SetLevelFailed(); }); }

void SceneController::LeaveLevel(std::function<void()> step) {
    // The level is left only once the screen is covered, when there is a cover to play.
    LevelTransition* t = m_transition.Get();
    if (!m_useTransition || !t) {
        step();
        return;
    }
    t->PlayIntro(std::move(step));
}

void SceneController::SetLevelComplete() {
    GameplayEvents::SendLevelCompleteEvent();
    CleanScenario();
    OVGameplay::GameProgressManager::Instance()->CompleteStage(1, -1);
    // A run that ends without quitting (killed, out of power) keeps every finished level.
    Orvane::Save();
}

void SceneController::SetLevelFailed() {
    GameplayEvents::SendGameOverEvent();
    CleanScenario();
    OVGameplay::GameProgressManager::Instance()->FailStage(-1);
    Orvane::Save();
}

// Fails the level without the cover or the game over event that the ReloadLevel path has, and
// saves before the unload is requested.
void SceneController::FailedScenario() {
    OVGameplay::GameProgressManager::Instance()->FailStage(-1);
    Orvane::Save();
    CleanScenario();
}

void SceneController::CleanScenario() {
    // Drops the start marker and title of the level being left; the next level's GameRoot
    // registers its own.
    GameManager::Instance()->ResetGame();
    OVGameplay::SceneHandler::Instance()->UnloadAll([this] { FinishedCleaning_callback(); });
}

void SceneController::FinishedCleaning_callback() { GenerateScenario(); }
