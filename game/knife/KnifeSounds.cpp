/*
 * Turns game and knife events into sounds by three routes. One-off effects go through PlayEffect
 * to the shared sound-effect channel, cuts go through PlayCut to a small ring of sources because
 * each needs its own pitch, and the torch's hiss is a looping source steered in OnUpdate. Cut and
 * hiss sources come from EffectsSource, which makes them when first needed, so the audio manager
 * may come up after this object. The game-over sting is a delayed routine whose handle is shared
 * by the handlers that start and cancel it.
 */
#include "game/knife/KnifeSounds.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/audio/AudioAccess.h"
#include "framework/audio/AudioManager.h"
#include "game/flow/GameplayEvents.h"

namespace {

OVAudio::AudioManager* Manager() {
    return OVCore::ServiceHub::HasAudio() ? OVCore::ServiceHub::Audio().GetAudioManager() : nullptr;
}

}  // namespace

void KnifeSounds::OnCreate() {
    // NextUnit shifts and xors this state, and from zero it would stay zero for good, so a zero
    // seed becomes 1.
    m_state = m_seed ? m_seed : 1u;
    GameplayEvents::GameStateChangedEvent.Add(this, &KnifeSounds::Gameplay_State);
    GameplayEvents::KnifeStoppedEvent.Add(this, &KnifeSounds::Gameplay_KnifeStopped);
    KnifeFeelEvents::ObjectCutEvent.Add(this, &KnifeSounds::Feel_ObjectCut);
    KnifeFeelEvents::KnifeStabbedEvent.Add(this, &KnifeSounds::Feel_KnifeStabbed);
    KnifeFeelEvents::BladeSnappedEvent.Add(this, &KnifeSounds::Feel_BladeSnapped);
}

void KnifeSounds::OnDestroy() {
    GameplayEvents::GameStateChangedEvent.Remove(this, &KnifeSounds::Gameplay_State);
    GameplayEvents::KnifeStoppedEvent.Remove(this, &KnifeSounds::Gameplay_KnifeStopped);
    KnifeFeelEvents::ObjectCutEvent.Remove(this, &KnifeSounds::Feel_ObjectCut);
    KnifeFeelEvents::KnifeStabbedEvent.Remove(this, &KnifeSounds::Feel_KnifeStabbed);
    KnifeFeelEvents::BladeSnappedEvent.Remove(this, &KnifeSounds::Feel_BladeSnapped);
}

// At pitch 1 always: a one-shot's pitch is the shared channel's, and would bend whatever else it plays.
void KnifeSounds::PlayEffect(const OVAudio::AudioClipReference& clip) {
    if (OVAudio::AudioManager* audio = Manager()) audio->PlayOneShot(clip, OVAudio::AudioManager::CHANNEL_SFX);
}

void KnifeSounds::Gameplay_State(GameStates state) {
    switch (state) {
        case GameStates::INTRO:
            // A new level: a sting still waiting belongs to the one that was left.
            StopRoutine(m_pendingSting);
            break;
        case GameStates::SUNSET:
            PlayEffect(m_whoosh);
            break;
        case GameStates::FINISHED:
            PlayEffect(m_jump);
            break;
        default:
            break;
    }
}

void KnifeSounds::Gameplay_KnifeStopped() {
    PlayEffect(m_fall);
    // A second stop within the delay restarts the wait, so one sting plays and not two.
    StopRoutine(m_pendingSting);
    m_pendingSting = StartRoutine(StingAfter(m_stingDelay));
}

engine::Routine KnifeSounds::StingAfter(float seconds) {
    co_await engine::Seconds{seconds};
    PlayEffect(m_sting);
}

void KnifeSounds::Feel_ObjectCut(const ObjectCut& cut) { PlayCut(cut.paper ? m_cutPaper : m_cutBlock); }

void KnifeSounds::Feel_KnifeStabbed(glm::vec3) {
    PlayEffect(m_thud);
    PlayEffect(m_jingle);
}

void KnifeSounds::Feel_BladeSnapped() { PlayEffect(m_snap); }

// One xorshift step, then the top 24 bits over 2^24: a float holds 24 bits exactly, so the result
// cannot round up to 1.
float KnifeSounds::NextUnit() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<float>(m_state >> 8) / 16777216.f;
}

void KnifeSounds::PlayCut(const OVAudio::AudioClipReference& clip) {
    if (!clip.audioClip) return;
    // The voice that is free, else the one after the last (the oldest cut).
    size_t pick = (m_lastCut + 1) % CUT_VOICES;
    // The search starts after the last voice used: with m_lastCut at 2 the order is 3, 0, 1, 2. A
    // slot with no source yet counts as free.
    for (size_t i = 0; i < CUT_VOICES; ++i) {
        const size_t k = (m_lastCut + 1 + i) % CUT_VOICES;
        engine::AudioSource* s = m_cutVoices[k].Get();
        if (!s || !s->IsPlaying()) {
            pick = k;
            break;
        }
    }
    engine::AudioSource* source = EffectsSource(m_cutVoices[pick]);
    if (!source) return;
    // With the default spreads, draws of 0.75 and 0.5 give a pitch of 1 + 0.08 * 0.5 = 1.04 and 1
    // - 0.25 * 0.5 = 0.875 of the clip's volume.
    const float pitch = 1.f + m_cutPitchSpread * (2.f * NextUnit() - 1.f);
    const float volume = 1.f - m_cutVolumeSpread * NextUnit();
    source->SetClip(clip.audioClip);
    source->SetPitch(pitch);
    source->SetVolume(clip.volume * volume);
    source->Play();
    // Moved only once a cut has been started, so a cut that finds no source leaves LastCutSource
    // and the search order as they were.
    m_lastCut = pick;
}

// A source of this object's routed to the sound-effect group, made on first use.
engine::AudioSource* KnifeSounds::EffectsSource(engine::Ref<engine::AudioSource>& slot) {
    if (slot) return slot.Get();
    OVAudio::AudioManager* audio = Manager();
    if (!audio || audio->ChannelCount() <= static_cast<size_t>(OVAudio::AudioManager::CHANNEL_SFX)) return nullptr;
    OVAudio::AudioChannel* sfx = audio->GetChannel(OVAudio::AudioManager::CHANNEL_SFX);
    auto* source = Owner().AddComponent<engine::AudioSource>();
    source->SetOutputGroup(sfx->GetAudioMixerGroup());
    slot = source;
    return source;
}

void KnifeSounds::OnUpdate() {
    BlowTorchController* torch = m_torch.Get();
    const bool firing = torch && torch->m_painter && torch->m_painter->Enabled();
    engine::AudioSource* hiss = m_hiss.Get();
    // Made at the first firing frame that has a clip; while the audio manager is not up the slot
    // stays empty and the next frame tries again.
    if (firing && !hiss && m_torchHiss.audioClip && (hiss = EffectsSource(m_hiss))) {
        hiss->SetClip(m_torchHiss.audioClip);
        hiss->SetLoop(true);
    }
    if (!hiss) return;
    if (!firing) {
        if (hiss->IsPlaying()) hiss->Stop();
        return;
    }
    // Firing implies a torch, so it is not null here. At heat 0.5 the defaults give 0.725 of the
    // clip's volume and a pitch of 1.1.
    const float heat = std::clamp(torch->m_colourLerp, 0.f, 1.f);
    hiss->SetVolume(m_torchHiss.volume * glm::mix(m_coolHissVolume, 1.f, heat));
    hiss->SetPitch(glm::mix(m_coolHissPitch, m_hotHissPitch, heat));
    if (!hiss->IsPlaying()) hiss->Play();
}
