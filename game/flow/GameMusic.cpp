/*
 * Cross-fades two looping tunes. The event handlers only choose a tune through Use, which sets the
 * target volumes and creates a tune's source on first need; OnUpdate then moves each volume toward
 * its target and pauses or resumes the source. Handlers added on creation are removed on
 * destruction, because the events are static and outlive the component.
 */
#include "game/flow/GameMusic.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/audio/AudioAccess.h"
#include "game/flow/GameplayEvents.h"

namespace {

OVAudio::AudioManager* Manager() {
    return OVCore::ServiceHub::HasAudio() ? OVCore::ServiceHub::Audio().GetAudioManager() : nullptr;
}

constexpr int MUSIC = OVAudio::AudioManager::CHANNEL_MUSIC;

}  // namespace

void GameMusic::OnCreate() {
    GameplayEvents::GameStateChangedEvent.Add(this, &GameMusic::Gameplay_State);
    GameplayEvents::KnifeStoppedEvent.Add(this, &GameMusic::Gameplay_KnifeStopped);
}

void GameMusic::OnDestroy() {
    GameplayEvents::GameStateChangedEvent.Remove(this, &GameMusic::Gameplay_State);
    GameplayEvents::KnifeStoppedEvent.Remove(this, &GameMusic::Gameplay_KnifeStopped);
}

// A state without a branch here leaves the tunes as they are, but still returns the mix to the
// default one.
void GameMusic::Gameplay_State(GameStates state) {
    OVAudio::AudioManager* audio = Manager();
    OVAudio::AudioSoundList* list = audio ? audio->AudioSoundList() : nullptr;
    if (!list) return;
    audio->UseMix(state == GameStates::KNIFE_HEATING ? m_heatingMix : OVAudio::AudioManager::Mix{}, m_mixSeconds);
    if (state == GameStates::INTRO) Use(&m_menu, &list->MusicMenu);
    else if (state == GameStates::KNIFE_HEATING) Use(&m_play, &list->MusicMain);
    else if (state == GameStates::FINISHED) Use(nullptr, nullptr);
}

void GameMusic::Gameplay_KnifeStopped() { Use(nullptr, nullptr); }

void GameMusic::Use(Tune* tune, const OVAudio::AudioClipReference* clip) {
    // Targets drop before the checks below, so a missing clip or music channel still fades the
    // other tune out.
    for (Tune* t : {&m_menu, &m_play})
        if (t != tune) t->target = 0.f;
    OVAudio::AudioManager* audio = Manager();
    if (!tune || !clip->audioClip || !audio || audio->ChannelCount() <= static_cast<size_t>(MUSIC)) return;
    OVAudio::AudioChannel* channel = audio->GetChannel(MUSIC);
    engine::AudioSource* source = tune->source.Get();
    if (!source) {
        source = Owner().AddComponent<engine::AudioSource>();
        source->SetOutputGroup(channel->GetAudioMixerGroup());
        source->SetLoop(true);
        source->SetVolume(0.f);
        tune->source = source;
    }
    // A returning tune still holds its clip, so it is not restarted; OnUpdate unpauses it.
    if (source->Clip() != clip->audioClip) {
        source->SetClip(clip->audioClip);
        source->Play();
    }
    tune->target = std::clamp(clip->volume * channel->GetVolume(), 0.f, 1.f);
}

void GameMusic::OnUpdate() {
    // Real time: a paused game (time scale 0) still finishes its fades.
    const float step = m_fadeSeconds > 0.f ? engine::Time::UnscaledDeltaTime() / m_fadeSeconds : 1.f;
    for (Tune* t : {&m_menu, &m_play}) {
        engine::AudioSource* s = t->source.Get();
        if (!s) continue;
        const float v = s->Volume();
        // The step is a share of full volume: a 0.6 s fade and a 0.03 s frame give 0.05, so a
        // target of 0.5 is reached in about 10 frames, or 0.3 s.
        s->SetVolume(v < t->target ? std::min(t->target, v + step) : std::max(t->target, v - step));
        // Silent tunes hold their place instead of playing on unheard.
        if (s->Volume() <= 0.f && t->target <= 0.f) {
            if (s->IsPlaying()) s->Pause();
        } else if (s->IsPaused()) {
            s->UnPause();
        }
    }
}
