/*
 * Runs a popup's life from opening to destruction. InitialiseBase counts it and starts listening
 * for the back button; Close plays the outro if there is one, FinishClose calls the owner's
 * callback and destroys the object, and OnDestroy undoes the registration. The shared count of
 * active popups must stay balanced, since back handling depends on it.
 */
#include "framework/ui/PopUpBase.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "framework/ui/UiSound.h"

namespace OVCore::UI {

engine::ui::Canvas* PopUpBase::CoreCanvas() { return ServiceHub::HasCore() ? ServiceHub::Core().GetCanvas() : nullptr; }

void PopUpBase::Discard(engine::SceneObject* instance) {
    if (!instance) return;
    engine::Log::Error("a popup could not be opened from '" + instance->Name() + "'; its copy is removed", instance);
    instance->GetRuntime().Destroy(instance);
}

void PopUpBase::InitialiseBase(Callback closedCallback) {
    m_closedcallback = std::move(closedCallback);
    ++s_popupsActive;
    // Marks that there is a registration for OnDestroy to undo.
    m_open = true;
    m_uiAnimator = engine::Ref<UIAnimator>(GetComponent<UIAnimator>());
    UIEvents::SendPopUpShownEvent(s_popupsActive);
    CoreEvents::SystemBackPressed.Add(this, &PopUpBase::HandleBackPressed);
}

void PopUpBase::Close() {
    // Repeated calls during the outro stop here, so the sound and the callback are not repeated.
    if (m_closing) return;
    m_closing = true;
    Sound::ButtonNegative();
    UIAnimator* animator = m_uiAnimator.Get();
    // The list may name an "Outro" the animator's controller lacks; waiting for it would keep the
    // popup, and the popup count that blocks game input, for good.
    engine::Animator* platform = animator ? animator->GetAnimator() : nullptr;
    if (animator && animator->HasAnimationStateWithName(ANIM_OUTRO) && platform &&
        platform->HasState(0, engine::Animator::StringToHash(ANIM_OUTRO))) {
        // The popup may be destroyed before the outro ends, so the callback holds a Ref and checks
        // it instead of capturing this.
        engine::Ref<PopUpBase> self(this);
        animator->PlayAnimation(ANIM_OUTRO, [self] {
            if (PopUpBase* p = self.Get()) p->FinishClose();
        });
        // An outro that cannot start (animator off, object hidden) would never finish: close now.
        if (animator->IncomingState() && animator->IncomingState()->animationName == ANIM_OUTRO) return;
    }
    FinishClose();
}

void PopUpBase::FinishClose() {
    // The callback is moved out and the member cleared before the call, so re-entering this method
    // cannot run it twice.
    Callback cb = std::move(m_closedcallback);
    m_closedcallback = nullptr;
    if (cb) cb();
    // The callback may already have destroyed the popup.
    if (!IsDestroyed()) GetRuntime().Destroy(&Owner());
}

void PopUpBase::HandleBackPressed() {
    // Every open popup hears the event, so with two open neither closes on back.
    if (s_popupsActive == 1 && AllowHardBackButtonPress()) Close();
}

void PopUpBase::OnDestroy() {
    // A copy that was never initialised was not counted and must not lower the count.
    if (!m_open) return;
    m_open = false;
    CoreEvents::SendPopUpClosedEvent(this);
    // The count drops between the two events, so the second carries the number still open: closing
    // one of two sends 1.
    --s_popupsActive;
    UIEvents::SendPopUpClosedEvent(s_popupsActive);
    CoreEvents::SystemBackPressed.Remove(this, &PopUpBase::HandleBackPressed);
}

void PopUpInfo::Init(std::string_view bodyTextOverride) {
    if (bodyTextOverride.empty()) return;
    if (engine::ui::Text* label = m_bodyText.Get()) label->SetText(std::string(bodyTextOverride));
}

}  // namespace OVCore::UI
