#pragma once
// Plays named states of the engine animator on the same object and reports, once, when the state
// that was asked for has finished.
//
// A requested state is "incoming" until the animator reports it as its current state, then
// "active" until its finish is reported: the clip has no length, its normalized time reached 1,
// or the animator left it. A looping state therefore finishes when its first cycle ends. At most
// one finished callback is pending; a new request drops the old one uncalled.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "framework/core/BaseBehaviour.h"

namespace OVCore::UI {

class UIAnimator : public BaseBehaviour {
public:
    using Callback = std::function<void()>;

    struct UIAnimState {
        std::string animationName;
        bool isPositionRelative = false;
        bool overrideFirstPosition = false;
        int animationNameHash = -1;  // cached; -1 until first asked for

        int GetAnimNameHash();
    };

    std::vector<UIAnimState> m_animStates;
    engine::Ref<engine::Animator> m_animator;
    bool m_useFirstFrameHack = false;
    bool m_continueAnimationOnEnable = true;
    bool m_turnOnAnimatorOnEnable = true;

    UIAnimator();

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDisable() override;

    void PlayAnimation(const std::string& animationName, Callback onFinished = nullptr, float startTime = 0.f,
                       bool checkIsPlayingFirst = false, float crossFade = 0.f, int layer = 0);
    void PlayAnimationInternal(UIAnimState* state, Callback onFinished = nullptr, float startTime = 0.f, float crossfade = 0.f,
                               int layer = 0);
    // For "AnimationFinished" events placed in clips: calls the pending finished callback, once.
    void AnimationFinished();

    bool HasAnimationStateWithName(const std::string& stateName) const;
    UIAnimState* GetAnimStateFromAnimationName(const std::string& animationName);
    UIAnimState* GetAnimStateFromAnimationNameHash(int animationNameHash);
    std::vector<UIAnimState>& GetAnimationList() { return m_animStates; }
    std::string GetCurrentAnim() const;
    void AddState(const std::string& name);
    void ChangeAnimaState(int index, const std::string& animationName);
    void SetAnimator(engine::Animator* animator) { m_animator = engine::Ref<engine::Animator>(animator); }
    engine::Animator* GetAnimator() const { return m_animator.Get(); }
    void SetAnimatorSpeed(float speed);
    void StopAnimator();

    // Read-only views for tests and tools.
    bool AnimStarted() const { return m_animStarted; }
    bool ActiveAnimHasFinished() const { return m_activeAnimHasFinished; }
    const UIAnimState* ActiveState() const { return Slot(m_active); }
    const UIAnimState* IncomingState() const { return Slot(m_incoming); }
    float CurrentClipTime() const { return m_currentClipTime; }
    bool HasPendingCallback() const { return static_cast<bool>(m_animFinishedCallback); }

private:
    // States are kept by index so copies of a template and growth of the list stay valid.
    const UIAnimState* Slot(int i) const { return i >= 0 && i < static_cast<int>(m_animStates.size()) ? &m_animStates[i] : nullptr; }
    int IndexOf(const UIAnimState* state) const;
    void MakeActive(int index);
    int ActiveHash();

    glm::vec3 m_startPosition{0.f};
    bool m_animStarted = false;
    Callback m_animFinishedCallback;
    int m_active = -1;
    int m_incoming = -1;
    bool m_activeAnimHasFinished = true;
    float m_currentClipTime = 0.f;
    bool m_isOverrideFirstPosition = false;
    bool m_isRelativePosition = false;
    int m_layer = 0;
};

}  // namespace OVCore::UI
