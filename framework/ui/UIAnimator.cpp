/*
 * Runs named animation states on an engine Animator, reports when they end and corrects the
 * object's position around them. PlayAnimation records a request as m_incoming; OnUpdate makes it
 * m_active once the animator really reports that state, then watches for its end. The finish
 * callback is called either from there or from the AnimationFinished clip event, whichever comes
 * first. OnLateUpdate adjusts the position after the animator has written its pose. Both markers
 * are indexes into m_animStates, so they stay valid when AddState makes the vector reallocate.
 */
#include "framework/ui/UIAnimator.h"

#include <algorithm>
#include <limits>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace OVCore::UI {

int UIAnimator::UIAnimState::GetAnimNameHash() {
    // -1 means not yet computed; the hash is then kept until ChangeAnimaState resets it.
    if (animationNameHash == -1) animationNameHash = engine::Animator::StringToHash(animationName);
    return animationNameHash;
}

UIAnimator::UIAnimator() {
    // The static initializer runs once, for the first instance, so the event handler is registered
    // a single time for the class.
    static const bool s_registered = [] {
        engine::AnimationEvents::Register<UIAnimator>("AnimationFinished", &UIAnimator::AnimationFinished);
        return true;
    }();
    (void)s_registered;
}

int UIAnimator::IndexOf(const UIAnimState* state) const {
    if (!state || m_animStates.empty() || state < m_animStates.data() || state >= m_animStates.data() + m_animStates.size()) return -1;
    return static_cast<int>(state - m_animStates.data());
}

void UIAnimator::OnCreate() {
    if (!m_animator) m_animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
}

void UIAnimator::OnEnable() {
    engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    animator->SetEnabled(m_turnOnAnimatorOnEnable);
    // Resumes from the normalized time that OnUpdate last sampled, instead of from the beginning.
    if (const UIAnimState* active = Slot(m_active); active && m_continueAnimationOnEnable)
        animator->Play(m_animStates[static_cast<size_t>(m_active)].GetAnimNameHash(), m_layer, m_currentClipTime);
}

void UIAnimator::OnDisable() {
    if (engine::Animator* animator = m_animator.Get()) animator->SetEnabled(false);
}

void UIAnimator::OnStart() {
    // So the first visible frame already shows the state's pose.
    if (m_useFirstFrameHack)
        if (engine::Animator* animator = m_animator.Get()) animator->Update(0.02f);
}

// Each early return here drops onFinished uncalled: animator missing or disabled, state already
// playing, owner inactive, or name unknown. A caller that waits for the callback must check first,
// as PrizeBoxKeyCell::CanPlay does.
void UIAnimator::PlayAnimation(const std::string& animationName, Callback onFinished, float startTime, bool checkIsPlayingFirst,
                               float crossFade, int layer) {
    engine::Animator* animator = m_animator.Get();
    if (!animator || !animator->Enabled()) return;
    if (checkIsPlayingFirst && animator->GetCurrentAnimatorStateInfo(layer).IsName(animationName)) return;
    if (!Owner().ActiveSelf() || !Owner().ActiveInHierarchy()) return;
    UIAnimState* state = GetAnimStateFromAnimationName(animationName);
    if (!state) return;
    PlayAnimationInternal(state, std::move(onFinished), startTime, crossFade, layer);
}

void UIAnimator::PlayAnimationInternal(UIAnimState* state, Callback onFinished, float startTime, float crossfade, int layer) {
    if (!state) {
        if (onFinished) onFinished();
        return;
    }
    m_incoming = IndexOf(state);
    // Replaces the callback of an unfinished animation without calling it.
    m_animFinishedCallback = std::move(onFinished);
    // The position at the time of the request is the base for the corrections in OnLateUpdate.
    m_startPosition = GetTransform().LocalPosition();
    m_isRelativePosition = state->isPositionRelative;
    m_isOverrideFirstPosition = state->overrideFirstPosition;
    m_layer = layer;
    if (engine::Animator* animator = m_animator.Get()) {
        // startTime applies only without a cross-fade.
        if (crossfade > 0.f) animator->CrossFade(state->GetAnimNameHash(), crossfade, layer);
        else animator->Play(state->GetAnimNameHash(), layer, startTime);
    }
    m_currentClipTime = 0.f;
    m_animStarted = false;
}

void UIAnimator::AnimationFinished() {
    if (!m_animFinishedCallback) return;
    // Moved out before the call, so the callback can request another animation with its own
    // callback, and OnUpdate finds nothing left to call a second time.
    Callback cb = std::move(m_animFinishedCallback);
    m_animFinishedCallback = nullptr;
    cb();
}

void UIAnimator::MakeActive(int index) {
    m_active = index;
    m_isRelativePosition = m_animStates[static_cast<size_t>(index)].isPositionRelative;
    m_isOverrideFirstPosition = m_animStates[static_cast<size_t>(index)].overrideFirstPosition;
    m_activeAnimHasFinished = false;
    m_animStarted = true;
}

// -1 with no active state equals the value OnUpdate uses for invalid state info, so the two
// compare as unchanged.
int UIAnimator::ActiveHash() { return m_active >= 0 ? m_animStates[static_cast<size_t>(m_active)].GetAnimNameHash() : -1; }

void UIAnimator::OnUpdate() {
    engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(m_layer);
    m_currentClipTime = info.normalizedTime;

    // Until the requested state appears, the animator may still report the old one. Judging the
    // end now could call the new callback on the old state's finished time.
    if (m_incoming >= 0) {
        if (info.valid && info.shortNameHash == m_animStates[static_cast<size_t>(m_incoming)].GetAnimNameHash()) {
            MakeActive(m_incoming);
            m_incoming = -1;
        }
        return;
    }

    if (!m_activeAnimHasFinished) {
        auto clips = animator->GetCurrentAnimatorClipInfo(m_layer);
        float length = clips.empty() || !clips.front().clip ? 0.f : clips.front().clip->length;
        int current = info.valid ? info.shortNameHash : -1;
        // A state ends when it has no clip of measurable length, when it has played through once
        // (normalized time 1, so a loop counts after its first pass), or when the animator has
        // moved to another state.
        if (length <= std::numeric_limits<float>::denorm_min() || info.normalizedTime >= 1.f || current != ActiveHash()) {
            m_activeAnimHasFinished = true;
            if (m_animFinishedCallback) {
                Callback cb = std::move(m_animFinishedCallback);
                m_animFinishedCallback = nullptr;
                cb();
                // The callback may have asked for another state; that request goes first.
                if (m_incoming >= 0 || IsDestroyed()) return;
            }
        }
    }

    // The animator can change state without a request. A state listed in m_animStates is then
    // adopted as active; others are ignored.
    if (info.valid && info.shortNameHash != ActiveHash())
        if (UIAnimState* s = GetAnimStateFromAnimationNameHash(info.shortNameHash)) MakeActive(IndexOf(s));
}

void UIAnimator::OnLateUpdate() {
    engine::Animator* animator = m_animator.Get();
    // The flags are taken when a state is requested, so they hold while it is still incoming. A
    // stopped animator does not rewrite the pose, and offsetting it again would drift every frame.
    if (!animator || !animator->IsActiveAndEnabled()) return;
    engine::Transform& t = GetTransform();
    if (m_isRelativePosition) {
        // The clip's position is treated as an offset: a start of (100, 50, 0) and a clip value of
        // (10, 0, 0) give (110, 50, 0).
        t.SetLocalPosition(t.LocalPosition() + m_startPosition);
    } else if (m_isOverrideFirstPosition) {
        float nt = m_animStarted ? std::clamp(animator->GetCurrentAnimatorStateInfo(m_layer).normalizedTime, 0.f, 1.f) : 0.f;
        glm::vec3 p = t.LocalPosition();
        // Blends from the start position into the clip's own: with start x 100, clip x 0 and nt
        // 0.25, x is 75. At nt 1 the clip's position is used unchanged, and before the state has
        // started nt is 0, which holds the object in place.
        t.SetLocalPosition(p + (m_startPosition - p) * (1.f - nt));
    }
}

bool UIAnimator::HasAnimationStateWithName(const std::string& stateName) const {
    return std::any_of(m_animStates.begin(), m_animStates.end(), [&](const UIAnimState& s) { return s.animationName == stateName; });
}

UIAnimator::UIAnimState* UIAnimator::GetAnimStateFromAnimationName(const std::string& animationName) {
    for (auto& s : m_animStates)
        if (s.animationName == animationName) return &s;
    return nullptr;
}

UIAnimator::UIAnimState* UIAnimator::GetAnimStateFromAnimationNameHash(int animationNameHash) {
    for (auto& s : m_animStates)
        if (s.GetAnimNameHash() == animationNameHash) return &s;
    return nullptr;
}

// Names the active state, so a requested one does not appear until OnUpdate has seen it; empty
// when none is active.
std::string UIAnimator::GetCurrentAnim() const {
    const UIAnimState* s = Slot(m_active);
    return s ? s->animationName : std::string();
}

void UIAnimator::AddState(const std::string& name) {
    // Lookups return the first match, so a second state of the same name could never be found.
    if (HasAnimationStateWithName(name)) return;
    m_animStates.push_back(UIAnimState{name, false, false, -1});
}

void UIAnimator::ChangeAnimaState(int index, const std::string& animationName) {
    if (index < 0 || index >= static_cast<int>(m_animStates.size())) throw std::out_of_range("UIAnimator::ChangeAnimaState: no state at that index");
    m_animStates[static_cast<size_t>(index)].animationName = animationName;
    // A stale hash would keep playing and matching the old name.
    m_animStates[static_cast<size_t>(index)].animationNameHash = -1;
}

void UIAnimator::SetAnimatorSpeed(float speed) {
    if (engine::Animator* animator = m_animator.Get()) animator->SetSpeed(speed);
}

void UIAnimator::StopAnimator() {
    if (engine::Animator* animator = m_animator.Get()) animator->SetEnabled(false);
}

}  // namespace OVCore::UI
