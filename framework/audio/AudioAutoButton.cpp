/*
 * Turns a pointer press on a selected UI control into a click sound, through a chain of early
 * exits that reaches the sound only when none applies.
 */
#include "framework/audio/AudioAutoButton.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "framework/audio/AudioAccess.h"
#include "framework/core/Orvane.h"

void AudioAutoButton::OnLateUpdate() {
    // The pointer first: idle frames then cost nothing.
    if (!GetRuntime().GetInput().GetPointerDown()) return;
    OVCore::ServiceHub::AudioAccess& audio = OVCore::ServiceHub::Audio();
    if (!audio.SFXEnabled()) return;
    OVAudio::AudioSoundList* list = audio.AudioSoundList();
    // Without a sound list or a click clip in it, presses stay silent.
    if (!list || !list->AutoButton.audioClip) return;
    auto* events = engine::ui::EventSystem::Get(GetRuntime());
    // No event system counts as nothing selected.
    engine::SceneObject* selected = events ? events->CurrentSelected() : nullptr;
    if (!selected || !selected->GetComponent<engine::ui::Selectable>()) return;
    if (selected->CompareTag(DONT_TRIGGER_AUTO_SOUND_TAG)) return;
    Orvane::PlayOneShotSFX(list->AutoButton, 1.f, 2, 1.f);
}
