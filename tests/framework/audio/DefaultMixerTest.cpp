#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/audio/DefaultMixer.h"
#include "support/AudioTestRig.h"

TEST(DefaultMixer, MasterMusicSfxAndSnapshotsSilenceTheRightGroups) {
    engine::Runtime runtime;
    engine::SceneObject* host = runtime.CreateObject("Start");
    OVAudio::Interface::AudioInterface* audio = OVAudio::AddDefaultAudioInterface(*host, nullptr);
    auto groups = audio->GetAudioMixer()->FindMatchingGroups("");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->Name(), "Master");
    EXPECT_EQ(groups[1]->Name(), "Music");
    EXPECT_EQ(groups[2]->Name(), "SFX");

    struct Case {
        engine::AudioMixerSnapshot* snapshot;
        bool music, sfx;
    };
    for (Case c : {Case{audio->GetAllSnapshot(), true, true}, Case{audio->GetMusicSnapshot(), true, false},
                   Case{audio->GetSFXSnapshot(), false, true}, Case{audio->GetNoneSnapshot(), false, false}}) {
        SCOPED_TRACE(c.snapshot->Name());
        c.snapshot->TransitionTo(0);
        EXPECT_EQ(groups[1]->EffectiveGain() > 0.f, c.music);
        EXPECT_EQ(groups[2]->EffectiveGain() > 0.f, c.sfx);
        EXPECT_GT(groups[0]->EffectiveGain(), 0.f);
    }

    // A second interface shares the mixer; a game without sounds still gets an (empty) list.
    EXPECT_EQ(OVAudio::AddDefaultAudioInterface(*host, nullptr)->GetAudioMixer(), audio->GetAudioMixer());
    ASSERT_NE(audio->GetAudioSoundList(), nullptr);
    for (auto& [name, ref] : audio->GetAudioSoundList()->Entries()) EXPECT_EQ(ref->audioClip, nullptr) << name;
}

// A mix of the default mixer: its four switch variants set the music and the effects as asked
// (silenced where a switch is off), and a second call finds the same snapshots.
TEST(DefaultMixer, AMixHasASnapshotPerSwitchSettingMadeOnce) {
    engine::Runtime runtime;
    engine::AudioSystem& audio = engine::AudioSystem::For(runtime);
    OVAudio::AudioManager::Mix mix = OVAudio::BuildDefaultMix(audio, "Heating", -8.f, 2.f);
    engine::AudioMixer* mixer = OVAudio::BuildDefaultMixer(audio).mixer;
    const engine::AudioMixerGroup& music = *mixer->Groups()[1];
    const engine::AudioMixerGroup& sfx = *mixer->Groups()[2];
    constexpr float OFF = engine::AudioMixer::SILENCE_DB;
    struct Case {
        engine::AudioMixerSnapshot* snapshot;
        const char* name;
        float music, sfx;
    };
    for (Case c : {Case{mix.all, "Heating", -8.f, 2.f}, Case{mix.music, "Heating Music", -8.f, OFF},
                   Case{mix.sfx, "Heating SFX", OFF, 2.f}, Case{mix.none, "Heating None", OFF, OFF}}) {
        ASSERT_NE(c.snapshot, nullptr) << c.name;
        EXPECT_EQ(c.snapshot->Name(), c.name);
        EXPECT_EQ(c.snapshot->Volume(music), c.music) << c.name;
        EXPECT_EQ(c.snapshot->Volume(sfx), c.sfx) << c.name;
    }
    EXPECT_EQ(OVAudio::BuildDefaultMix(audio, "Heating", -8.f, 2.f).all, mix.all);
}

// Moving between mixes keeps the switches: a switch set while a mix is in use picks that mix's
// variant; back to no mix, the delegate's snapshots again; a mix missing a snapshot is not used.
TEST(DefaultMixer, TheManagerKeepsTheSwitchesAcrossMixes) {
    testsupport::AudioRig rig;
    OVAudio::AudioManager manager;
    manager.Initialise(rig.content);
    engine::AudioMixer* mixer = rig.mixer;
    OVAudio::AudioManager::Mix mix{mixer->AddSnapshot("H"), mixer->AddSnapshot("H None"), mixer->AddSnapshot("H Music"),
                                   mixer->AddSnapshot("H SFX")};
    manager.UseMix(mix);
    EXPECT_EQ(mixer->CurrentSnapshot(), mix.all);
    manager.SetMusicEnabled(false);
    EXPECT_EQ(mixer->CurrentSnapshot(), mix.sfx);
    manager.SetSFXEnabled(false);
    EXPECT_EQ(mixer->CurrentSnapshot(), mix.none);
    manager.SetMusicEnabled(true);
    EXPECT_EQ(mixer->CurrentSnapshot(), mix.music);
    manager.UseMix({}, 0.5f);
    EXPECT_EQ(mixer->CurrentSnapshot(), rig.content->m_musicSnapshot);
    EXPECT_TRUE(mixer->InTransition()) << "over the time asked";
    mix.none = nullptr;
    manager.UseMix(mix);
    EXPECT_EQ(mixer->CurrentSnapshot(), rig.content->m_musicSnapshot);
}
