#include "framework/audio/DefaultMixer.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"

namespace content {

GameMixer BuildGameMixer(engine::AudioSystem& audio) {
    engine::AudioMixer* mixer = audio.FindMixer(GAME_MIXER);
    if (!mixer) {
        mixer = audio.CreateMixer(GAME_MIXER);
        engine::AudioMixerGroup* music = mixer->AddGroup("Music");
        engine::AudioMixerGroup* sfx = mixer->AddGroup("SFX");
        mixer->ExposeVolume("MasterVolume", *mixer->Master());
        mixer->ExposeVolume("MusicVolume", *music);
        mixer->ExposeVolume("SFXVolume", *sfx);
        constexpr float OFF = engine::AudioMixer::SILENCE_DB;
        mixer->AddSnapshot("All");
        mixer->AddSnapshot("None")->SetVolume(*music, OFF);
        mixer->FindSnapshot("None")->SetVolume(*sfx, OFF);
        mixer->AddSnapshot("Music")->SetVolume(*sfx, OFF);
        mixer->AddSnapshot("SFX")->SetVolume(*music, OFF);
        mixer->FindSnapshot("All")->TransitionTo(0.f);
    }
    return GameMixer{mixer, mixer->FindSnapshot("All"), mixer->FindSnapshot("None"), mixer->FindSnapshot("Music"),
                     mixer->FindSnapshot("SFX")};
}

}  // namespace content
