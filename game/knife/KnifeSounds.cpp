/*
 * Maps gameplay and knife events to one-shot effects, and polls the torch each frame to run a
 * looping hiss. One-shots go through the audio manager, while the hiss has its own source on this
 * object, created the first time it is needed. Without an audio manager the one-shots are dropped.
 */
#include "game/knife/KnifeSounds.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/SceneObject.h"
#include "framework/audio/AudioAccess.h"
#include "framework/audio/AudioManager.h"
#include "game/flow/GameplayEvents.h"

namespace {

OVAudio::AudioManager* Manager() {
    return OVCore::ServiceHub::HasAudio() ? OVCore::ServiceHub::Audio().GetAudioManager() : nullptr;
}

}  // namespace

void KnifeSounds::OnCreate() {
    // Each subscription here has its matching removal in OnDestroy; add or drop them in pairs, or
    // an event could call a destroyed component.
    GameplayEvents::GameStateChangedEvent.Add(this, &KnifeSounds::Gameplay_State);
    GameplayEvents::KnifeStoppedEvent.Add(this, &KnifeSounds::Gameplay_KnifeStopped);
    KnifeFeelEvents::ObjectCutEvent.Add(this, &KnifeSounds::Feel_ObjectCut);
    KnifeFeelEvents::KnifeStabbedEvent.Add(this, &KnifeSounds::Feel_KnifeStabbed);
}

void KnifeSounds::OnDestroy() {
    GameplayEvents::GameStateChangedEvent.Remove(this, &KnifeSounds::Gameplay_State);
    GameplayEvents::KnifeStoppedEvent.Remove(this, &KnifeSounds::Gameplay_KnifeStopped);
    KnifeFeelEvents::ObjectCutEvent.Remove(this, &KnifeSounds::Feel_ObjectCut);
    KnifeFeelEvents::KnifeStabbedEvent.Remove(this, &KnifeSounds::Feel_KnifeStabbed);
}

void KnifeSounds::PlayEffect(const OVAudio::AudioClipReference& clip) {
    if (OVAudio::AudioManager* audio = Manager()) audio->PlayOneShot(clip, OVAudio::AudioManager::CHANNEL_SFX);
}

void KnifeSounds::Gameplay_State(GameStates state) {
    if (state == GameStates::SUNSET) PlayEffect(m_whoosh);
}

void KnifeSounds::Gameplay_KnifeStopped() { PlayEffect(m_fall); }

void KnifeSounds::Feel_ObjectCut(const ObjectCut& cut) { PlayEffect(cut.paper ? m_cutPaper : m_cutBlock); }

void KnifeSounds::Feel_KnifeStabbed(glm::vec3) { PlayEffect(m_thud); }

engine::AudioSource* KnifeSounds::EnsureHissSource() {
    if (m_hiss) return m_hiss.Get();
    OVAudio::AudioManager* audio = Manager();
    OVAudio::AudioChannel* sfx = audio ? audio->GetChannel(OVAudio::AudioManager::CHANNEL_SFX) : nullptr;
    // Nothing is cached on this path, so the next firing frame tries again until both the channel
    // and the clip exist.
    if (!sfx || !m_torchHiss.audioClip) return nullptr;
    auto* source = Owner().AddComponent<engine::AudioSource>();
    source->SetClip(m_torchHiss.audioClip);
    source->SetLoop(true);
    // Routing through the effects channel's mixer group puts the loop under the same control as
    // the one-shots.
    source->SetOutputGroup(sfx->GetAudioMixerGroup());
    m_hiss = source;
    return source;
}

void KnifeSounds::OnUpdate() {
    BlowTorchController* torch = m_torch.Get();
    const bool firing = torch && torch->m_painter && torch->m_painter->Enabled();
    // Only a firing torch may create the source; otherwise the existing one, if there is one, is
    // fetched just to be stopped.
    engine::AudioSource* hiss = firing ? EnsureHissSource() : m_hiss.Get();
    if (!hiss) return;
    if (!firing) {
        if (hiss->IsPlaying()) hiss->Stop();
        return;
    }
    // The torch is not null here, because firing requires it. Heat 0.5 gives, with the default
    // settings, 0.725 of the clip's volume and a pitch of 1.1.
    const float heat = std::clamp(torch->m_colourLerp, 0.f, 1.f);
    hiss->SetVolume(m_torchHiss.volume * glm::mix(m_coolHissVolume, 1.f, heat));
    hiss->SetPitch(glm::mix(m_coolHissPitch, m_hotHissPitch, heat));
    // Started only when silent, so the loop runs on while volume and pitch follow the heat.
    if (!hiss->IsPlaying()) hiss->Play();
}
