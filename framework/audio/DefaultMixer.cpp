/*
 * Builds the standard mixer with its groups and switch snapshots, derives further mixes from it,
 * and wires it into an audio interface for the start-up to use. Both other functions go through
 * BuildDefaultMixer, which looks the mixer up by name, so they share one mixer per audio system
 * whichever is called first.
 */
#include "framework/audio/DefaultMixer.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace OVAudio {

DefaultMixer BuildDefaultMixer(engine::AudioSystem& audio) {
    engine::AudioMixer* mixer = audio.FindMixer(DEFAULT_MIXER);
    if (!mixer) {
        mixer = audio.CreateMixer(DEFAULT_MIXER);
        // Music is added before SFX because BuildDefaultMix picks the groups by position, 1 and 2
        // after Master; swapping these lines would swap the levels there.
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
        // Done only when the mixer is created, so a later call does not undo the snapshot chosen
        // by the switches.
        mixer->FindSnapshot("All")->TransitionTo(0.f);
    }
    return DefaultMixer{mixer, mixer->FindSnapshot("All"), mixer->FindSnapshot("None"), mixer->FindSnapshot("Music"),
                     mixer->FindSnapshot("SFX")};
}

AudioManager::Mix BuildDefaultMix(engine::AudioSystem& audio, const std::string& name, float musicDb, float sfxDb) {
    engine::AudioMixer* mixer = BuildDefaultMixer(audio).mixer;
    engine::AudioMixerGroup* music = mixer->Groups()[1].get();
    engine::AudioMixerGroup* sfx = mixer->Groups()[2].get();
    // Finds or adds one snapshot and writes both levels each time, so a repeated call with new
    // levels updates the same snapshots. With -10 for music and 0 for effects, the "Music" variant
    // gets -10 and silence. Names share the mixer with the default snapshots: a mix called "All"
    // or "Music" would overwrite one of those.
    auto snapshot = [&](const std::string& suffix, bool musicOn, bool sfxOn) {
        const std::string full = suffix.empty() ? name : name + " " + suffix;
        engine::AudioMixerSnapshot* s = mixer->FindSnapshot(full);
        if (!s) s = mixer->AddSnapshot(full);
        s->SetVolume(*music, musicOn ? musicDb : engine::AudioMixer::SILENCE_DB);
        s->SetVolume(*sfx, sfxOn ? sfxDb : engine::AudioMixer::SILENCE_DB);
        return s;
    };
    return AudioManager::Mix{snapshot("", true, true), snapshot("None", false, false), snapshot("Music", true, false),
                             snapshot("SFX", false, true)};
}

Interface::AudioInterface* AddDefaultAudioInterface(engine::SceneObject& host, std::shared_ptr<AudioSoundList> sounds) {
    DefaultMixer mixer = BuildDefaultMixer(engine::AudioSystem::For(host.GetRuntime()));
    auto* audio = host.AddComponent<Interface::AudioInterface>();
    audio->m_audioMixer = mixer.mixer;
    audio->m_allSnapshot = mixer.all;
    audio->m_noneSnapshot = mixer.none;
    audio->m_musicSnapshot = mixer.music;
    audio->m_sfxSnapshot = mixer.sfx;
    // A null list becomes an empty one, so the interface still holds a list object.
    audio->m_audioSoundList = sounds ? std::move(sounds) : std::make_shared<AudioSoundList>();
    return audio;
}

}  // namespace OVAudio
