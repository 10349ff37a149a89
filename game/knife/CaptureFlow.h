#pragma once
// Scripted capture scenes: a sequence of animations and timelines that plays only while a finger is
// held on a touch area, freezes smoothly when it lifts, and ends with a level-complete panel.
//
// Timelines freeze through the game-time scale, so everything on game time stands still with them.
// Two consequences are handled here: leaving the scene restores the time scale, and the UI that
// must move while the sequence is frozen (the hint, the panel) runs its animators on real time.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/timeline/TimelineDirector.h"
#include "engine/video/VideoPlayer.h"
#include "framework/gameplay/input/TouchArea.h"
#include "framework/ui/UIAnimator.h"

class CPIAnimationPlayer : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> m_sequenceRoots;
    float m_playStopTime = 0.f;  // seconds the speeds ramp over
    std::vector<engine::Ref<engine::Animator>> m_animators;
    std::vector<engine::Ref<engine::TimelineDirector>> m_directors;
    std::vector<engine::Ref<engine::VideoPlayer>> m_videos;
    bool m_enabled = true;   // false once the sequence completed
    bool m_playing = false;  // started once

    void OnCreate() override;
    void OnDestroy() override;

    void Event_Input(OVGameplay::TouchArea::PressType press);
    void CPICompletedEvent_CPILevelComplete() { m_enabled = false; }
    void Play(float time);
    void Stop(float time);

private:
    engine::Routine SpeedOnTime(engine::Ref<engine::Animator> a, float init, float end, float time);
    engine::Routine TimeScaleOnTime(float init, float end, float time);
};

// The hint to hold a finger down, shown while none is.
class CPIFTUE : public engine::Component {
public:
    static constexpr const char* ANIM_CPI_FTUE_IN = "CPI_FTUE_In";
    static constexpr const char* ANIM_CPI_FTUE_OUT = "CPI_FTUE_Out";
    engine::Ref<OVCore::UI::UIAnimator> m_uiAnimator;

    void OnCreate() override;
    void OnDestroy() override;
    void Event_Input(OVGameplay::TouchArea::PressType press);
    void CPICompletedEvent_CPILevelComplete() { Owner().SetActive(false); }

private:
    void Play(const char* animation);
};

// Shows the level-complete panel when the sequence completes.
class CPICanvas : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_levelCompleteScreen;

    void OnCreate() override;
    void OnDestroy() override;
    void CPICompletedEvent_CPILevelComplete();
};

// The panel's continue action: the capture scene starts again.
class CPILevelCompleteScreen : public engine::Component {
public:
    void PressedContinue();
};
