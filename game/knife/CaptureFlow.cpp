/*
 * Plays a sequence while a finger is held and eases it to a halt on release, with a hint and a
 * completion panel that react to the same events. Animators are ramped through their own speed,
 * timelines through the global time scale, and videos are simply played or paused. The completion
 * event makes the player ignore further touches, hides the hint and shows the panel, whose
 * continue action reloads the scene.
 */
#include "game/knife/CaptureFlow.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/flow/GameplayEvents.h"

using OVGameplay::TouchArea;

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Animators of UI that has to move while game time is frozen.
void RunOnRealTime(engine::SceneObject& root) {
    for (engine::Animator* animator : root.GetComponentsInChildren<engine::Animator>(true)) animator->m_unscaledTime = true;
}

}  // namespace

void CPIAnimationPlayer::OnCreate() {
    TouchArea::Input.Add(this, [this](TouchArea::PressType press) { Event_Input(press); });
    CPICompletedEvent::CPILevelComplete.Add(this, [this] { CPICompletedEvent_CPILevelComplete(); });
    for (auto& rootRef : m_sequenceRoots) {
        engine::SceneObject* root = rootRef.Get();
        if (!root) continue;
        for (engine::Animator* a : root->GetComponentsInChildren<engine::Animator>(true)) m_animators.emplace_back(a);
        for (engine::TimelineDirector* d : root->GetComponentsInChildren<engine::TimelineDirector>(true)) m_directors.emplace_back(d);
        for (engine::VideoPlayer* v : root->GetComponentsInChildren<engine::VideoPlayer>(true)) m_videos.emplace_back(v);
    }
    // Holds everything still until the first press. m_playing is still false here, so this stop
    // leaves the time scale alone and the next line can set it to 1.
    Stop(0.f);
    engine::Time::SetTimeScale(1.f);
}

void CPIAnimationPlayer::OnDestroy() {
    TouchArea::Input.Remove(this);
    CPICompletedEvent::CPILevelComplete.Remove(this);
    // Leaving while frozen must not leave the next scene at time scale 0.
    if (!m_directors.empty()) engine::Time::SetTimeScale(1.f);
}

void CPIAnimationPlayer::Event_Input(TouchArea::PressType press) {
    // After completion a release no longer freezes the sequence either.
    if (!m_enabled) return;
    if (press == TouchArea::PressType::UP)
        Stop(m_playStopTime);
    else
        Play(m_playStopTime);
}

void CPIAnimationPlayer::Play(float time) {
    for (auto& a : m_animators) StartRoutine(SpeedOnTime(a, 0.f, 1.f, time));
    // Directors are started once, on the first press. Stop never pauses them but takes the time
    // scale to 0, so a later press only has to ramp the scale back up.
    if (m_playing) {
        if (!m_directors.empty()) StartRoutine(TimeScaleOnTime(0.f, 1.f, time));
    } else {
        for (auto& d : m_directors)
            if (engine::TimelineDirector* director = d.Get()) director->Play();
    }
    for (auto& v : m_videos)
        if (engine::VideoPlayer* video = v.Get()) video->Play();
    m_playing = true;
}

void CPIAnimationPlayer::Stop(float time) {
    for (auto& a : m_animators) StartRoutine(SpeedOnTime(a, 1.f, 0.f, time));
    if (m_playing && !m_directors.empty()) StartRoutine(TimeScaleOnTime(1.f, 0.f, time));
    for (auto& v : m_videos)
        if (engine::VideoPlayer* video = v.Get()) video->Pause();
}

// The Ref is taken by value so that the routine keeps its own copy across frames, and it is looked
// up again after each wait because the animator may be gone by then.
engine::Routine CPIAnimationPlayer::SpeedOnTime(engine::Ref<engine::Animator> a, float init, float end, float time) {
    // A time of 0 skips the loop, so there is no division by zero and the end speed is set
    // directly. With a time of 0.5, a ramp from 0 to 1 sets 0.5 when the timer reaches 0.25.
    for (float timer = 0.f; timer < time;) {
        if (engine::Animator* animator = a.Get()) animator->SetSpeed(Lerp(init, end, timer / time));
        timer += engine::Time::UnscaledDeltaTime();
        co_await engine::NextFrame{};
    }
    if (engine::Animator* animator = a.Get()) animator->SetSpeed(end);
}

engine::Routine CPIAnimationPlayer::TimeScaleOnTime(float init, float end, float time) {
    for (float timer = 0.f; timer < time;) {
        engine::Time::SetTimeScale(Lerp(init, end, timer / time));
        // Must be unscaled time: this routine drives the scale towards 0, and a scaled timer would
        // slow down with it and never reach the end.
        timer += engine::Time::UnscaledDeltaTime();
        co_await engine::NextFrame{};
    }
    // The loop ends before the ratio is applied at 1, so the exact end value is set here; without
    // it a freeze would leave game time creeping.
    engine::Time::SetTimeScale(end);
}

void CPIFTUE::OnCreate() {
    m_uiAnimator = Owner().GetComponent<OVCore::UI::UIAnimator>();
    // The hint appears exactly when the sequence freezes game time.
    RunOnRealTime(Owner());
    // No finger is down at the start, so the hint comes in at once; after that each press sends it
    // out and each release brings it back.
    Play(ANIM_CPI_FTUE_IN);
    CPICompletedEvent::CPILevelComplete.Add(this, [this] { CPICompletedEvent_CPILevelComplete(); });
    TouchArea::Input.Add(this, [this](TouchArea::PressType press) { Event_Input(press); });
}

void CPIFTUE::OnDestroy() {
    CPICompletedEvent::CPILevelComplete.Remove(this);
    TouchArea::Input.Remove(this);
}

void CPIFTUE::Event_Input(TouchArea::PressType press) {
    Play(press == TouchArea::PressType::UP ? ANIM_CPI_FTUE_IN : ANIM_CPI_FTUE_OUT);
}

void CPIFTUE::Play(const char* animation) {
    if (OVCore::UI::UIAnimator* animator = m_uiAnimator.Get()) animator->PlayAnimation(animation);
}

void CPICanvas::OnCreate() {
    // Hidden here so that the panel appears only through the completion event.
    if (engine::SceneObject* panel = m_levelCompleteScreen.Get()) panel->SetActive(false);
    CPICompletedEvent::CPILevelComplete.Add(this, [this] { CPICompletedEvent_CPILevelComplete(); });
}

void CPICanvas::OnDestroy() { CPICompletedEvent::CPILevelComplete.Remove(this); }

void CPICanvas::CPICompletedEvent_CPILevelComplete() {
    engine::SceneObject* panel = m_levelCompleteScreen.Get();
    if (!panel) return;
    // A completion can arrive while a freeze ramp takes game time to 0: the panel moves on real time.
    RunOnRealTime(*panel);
    panel->SetActive(true);
}

void CPILevelCompleteScreen::PressedContinue() {
    engine::Runtime& rt = GetRuntime();
    // Loads the active scene by its own name in Single mode, so the sequence begins again from its
    // initial state.
    if (engine::Scene* scene = rt.ActiveScene()) rt.LoadSceneAsync(scene->Name(), engine::LoadSceneMode::Single);
}
