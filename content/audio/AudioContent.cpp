/*
 * Sets up the game's sound. AddAudioInterface drives the rest: it finds or builds the mixer in the
 * audio system of the host's runtime, fills a new sound list, and stores both in an AudioInterface
 * on the host.
 */
#include "content/audio/AudioContent.h"

#include "content/audio/Sounds.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace content {

GameMixer BuildGameMixer(engine::AudioSystem& audio) {
    // Looking the mixer up by name means a later call skips the building and only gathers
    // pointers, instead of adding the groups and snapshots again.
    engine::AudioMixer* mixer = audio.FindMixer(GAME_MIXER);
    if (!mixer) {
        mixer = audio.CreateMixer(GAME_MIXER);
        engine::AudioMixerGroup* music = mixer->AddGroup("Music");
        engine::AudioMixerGroup* sfx = mixer->AddGroup("SFX");
        mixer->ExposeVolume("MasterVolume", *mixer->Master());
        mixer->ExposeVolume("MusicVolume", *music);
        mixer->ExposeVolume("SFXVolume", *sfx);
        constexpr float OFF = engine::AudioMixer::SILENCE_DB;
        // All gets no volume override, while the other three silence one group or both.
        mixer->AddSnapshot("All");
        mixer->AddSnapshot("None")->SetVolume(*music, OFF);
        // None needs two overrides, so it is found again by name here rather than added twice.
        mixer->FindSnapshot("None")->SetVolume(*sfx, OFF);
        mixer->AddSnapshot("Music")->SetVolume(*sfx, OFF);
        mixer->AddSnapshot("SFX")->SetVolume(*music, OFF);
        // Zero seconds applies it at once. It stays inside the first-time branch so that a later
        // call does not undo a snapshot chosen since.
        mixer->FindSnapshot("All")->TransitionTo(0.f);
    }
    // The values are matched to GameMixer's fields by position. The four snapshots share one type,
    // so a swapped pair would still compile.
    return GameMixer{mixer, mixer->FindSnapshot("All"), mixer->FindSnapshot("None"), mixer->FindSnapshot("Music"),
                     mixer->FindSnapshot("SFX")};
}

std::shared_ptr<OVAudio::AudioSoundList> BuildAudioSoundList() {
    auto list = std::make_shared<OVAudio::AudioSoundList>();
    // Volume belongs to the reference, not the clip, so one clip can serve several uses: "click"
    // plays at 1, 0.7 and 0.35.
    auto ref = [](const char* name, float volume) { return OVAudio::AudioClipReference{Sounds::Get(name), volume}; };
    list->Example = ref("click", 1.f);
    list->ButtonPositive = ref("confirm", 0.9f);
    list->ButtonNegative = ref("cancel", 0.9f);
    list->AutoButton = ref("click", 0.7f);
    list->UpgradeButton = ref("upgrade", 0.9f);
    list->Talk = ref("click", 0.35f);
    list->NewRecord = ref("record", 1.f);
    list->PrizeBoxCoins = ref("upgrade", 0.8f);
    list->PrizeBoxTopReward = ref("record", 1.f);
    list->PrizeBoxKeyUnlocked = ref("confirm", 1.f);
    list->ProgressRewardTargetHit = ref("thud", 0.8f);
    list->MusicMain = ref("music_loop", 0.6f);
    list->MusicMenu = ref("music_loop", 0.45f);
    return list;
}

OVAudio::Interface::AudioInterface* AddAudioInterface(engine::SceneObject& host) {
    GameMixer game = BuildGameMixer(engine::AudioSystem::For(host.GetRuntime()));
    auto* audio = host.AddComponent<OVAudio::Interface::AudioInterface>();
    audio->m_audioMixer = game.mixer;
    audio->m_allSnapshot = game.all;
    audio->m_noneSnapshot = game.none;
    audio->m_musicSnapshot = game.music;
    audio->m_sfxSnapshot = game.sfx;
    // Unlike the mixer, the list is built anew on each call, so hosts do not share one.
    audio->m_audioSoundList = BuildAudioSoundList();
    return audio;
}

}  // namespace content
