/*
 * Picks the music from the game state. The component listens to state broadcasts between creation
 * and destruction, looks up the matching clip in the audio manager's sound list and lets Use
 * decide between starting it and merely fading its volume.
 */
#include "game/flow/GameMusic.h"

#include "engine/audio/AudioSource.h"
#include "framework/audio/AudioAccess.h"
#include "framework/audio/AudioManager.h"
#include "game/flow/GameplayEvents.h"

void GameMusic::OnCreate() { GameplayEvents::GameStateChangedEvent.Add(this, &GameMusic::Gameplay_State); }

void GameMusic::OnDestroy() { GameplayEvents::GameStateChangedEvent.Remove(this, &GameMusic::Gameplay_State); }

void GameMusic::Gameplay_State(GameStates state) {
    if (!OVCore::ServiceHub::HasAudio()) return;
    OVAudio::AudioManager* audio = OVCore::ServiceHub::Audio().GetAudioManager();
    OVAudio::AudioSoundList* list = audio ? audio->AudioSoundList() : nullptr;
    if (!list) return;
    // States not named here change nothing, so the play tune carries on through SUNSET and
    // FINISHED.
    if (state == GameStates::INTRO) Use(list->MusicMenu);
    else if (state == GameStates::KNIFE_HEATING) Use(list->MusicMain);
}

void GameMusic::Use(const OVAudio::AudioClipReference& clip) {
    OVAudio::AudioManager* audio = OVCore::ServiceHub::Audio().GetAudioManager();
    constexpr int MUSIC = OVAudio::AudioManager::CHANNEL_MUSIC;
    // The manager needs no null check here, because Gameplay_State got a sound list from it first.
    if (!clip.audioClip || audio->ChannelCount() <= static_cast<size_t>(MUSIC)) return;
    engine::AudioSource* source = audio->GetAudioSourceForChannel(MUSIC);
    if (source && source->IsPlaying() && source->Clip() == clip.audioClip) {
        // The target is the clip's volume scaled by the channel's: 0.5 on a channel at 0.8 fades
        // to 0.4.
        audio->SetChannelVolumeInTime(MUSIC, clip.volume * audio->GetChannel(MUSIC)->GetVolume(), m_fadeSeconds);
        return;
    }
    audio->Play(clip, MUSIC, 0, true, true);
}
