#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/audio/DefaultMixer.h"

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
