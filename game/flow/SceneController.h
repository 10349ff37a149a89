#pragma once
// Drives the level loop: load the current level, start it, and on leaving it unload and load the
// next (or the same) one, behind the covering transition when enabled.
#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "framework/ui/UIAnimator.h"

class LevelTransition : public engine::Component {
public:
    static constexpr const char* ANIM_IDLE = "Idle";
    static constexpr const char* ANIM_INTRO = "Intro";  // covers the screen
    static constexpr const char* ANIM_OUTRO = "Outro";  // uncovers it

    engine::Ref<OVCore::UI::UIAnimator> m_animator;

    void OnCreate() override;
    void PlayIntro(std::function<void()> callback = nullptr);
    void PlayOutro(std::function<void()> callback = nullptr);
    OVCore::UI::UIAnimator* GetAnimator() const { return m_animator.Get(); }

private:
    void Play(const char* animation, std::function<void()> callback);
};

class SceneController : public engine::SceneSingleton<SceneController> {
public:
    engine::Ref<LevelTransition> m_transition;
    bool m_useTransition = true;

    void OnStart() override { GenerateScenario(); }

    void GenerateScenario();
    void LoadNextLevel();
    void ReloadLevel();
    void SetLevelComplete();
    void SetLevelFailed();
    void CleanScenario();
    void FailedScenario();
    void FinishedLoading_callback();
    void FinishedCleaning_callback();

    bool FirstLoad() const { return m_firstLoad; }

private:
    void LeaveLevel(std::function<void()> step);
    bool m_firstLoad = true;
};
