/*
 * Drives the audio manager directly and through the `Orvane` facade, then checks the result on the
 * channels' sources, the mixer's snapshot, the stored switches and the headless output buffer.
 * Channels 0, 1 and 2 belong to the master, music and sound effects groups; playing on any other
 * index goes to a temporary object at the origin. Time moves only when a test steps the runtime,
 * at 60 frames a second, so waits and fades are counted in frames. The facade finds the manager
 * through the service hub, so it must be registered there before any facade call.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "framework/audio/AudioAccess.h"
#include "framework/audio/AudioAutoButton.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/Orvane.h"
#include "support/AudioTestRig.h"

using OVAudio::AudioClipReference;
using OVAudio::AudioManager;
using testsupport::ConstantClip;

namespace {

// The manager starts uninitialised so that a test can first change the store, the hub or the
// content. As a member it is destroyed before the rig it inherits, whose content it uses.
struct AudioManagerTest : ::testing::Test, testsupport::AudioRig {
    AudioManager manager;

    void Start() {
        manager.Initialise(content);
        OVCore::ServiceHub::InitialiseAudioServiceHub(&manager);
    }
    engine::AudioSource& Source(int channel) { return *manager.GetAudioSourceForChannel(channel); }
    // The default of -1 tells a missing key from a switch stored as 0.
    int StoredInt(const char* key) { return store.GetInt(key, -1); }
    // Frames until `done` holds, at most `limit`.
    template <class F>
    int FramesUntil(F done, int limit = 1000) {
        // `done` is tested before each step, so a condition that already holds gives 0. One that
        // is never met gives `limit`, which then fails the caller's comparison with the expected
        // count.
        int n = 0;
        while (!done() && n < limit) {
            runtime.Step();
            ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(AudioManagerTest, MakesOnePersistentChannelPerGroupRoutedToIt) {
    Start();
    ASSERT_EQ(manager.ChannelCount(), 3u);
    const char* names[] = {"Master Channel (0)", "Music Channel (1)", "SFX Channel (2)"};
    engine::AudioMixerGroup* groups[] = {mixer->Master(), music, sfx};
    for (int i = 0; i < 3; ++i) {
        OVAudio::AudioChannel* channel = manager.GetChannel(i);
        EXPECT_EQ(channel->Owner().Name(), names[i]);
        EXPECT_EQ(channel->GetAudioMixerGroup(), groups[i]);
        EXPECT_EQ(Source(i).OutputGroup(), groups[i]);
        EXPECT_EQ(channel->Owner().GetScene(), runtime.PersistentScene());
    }
}

TEST_F(AudioManagerTest, FreshInstallHasBothSwitchesOnAndTheAllSnapshot) {
    Start();
    EXPECT_TRUE(manager.MusicEnabled());
    EXPECT_TRUE(manager.SFXEnabled());
    EXPECT_EQ(mixer->CurrentSnapshot(), content->m_allSnapshot);
}

TEST_F(AudioManagerTest, SwitchesPickTheSnapshotAndWriteBothKeys) {
    Start();
    struct Case {
        bool music, sfx;
        const char* snapshot;
    };
    // The snapshot is read only after both switches are set, so the state between the two calls
    // does not count. The last row leaves both on, which the check after the loop relies on.
    for (Case c : {Case{true, false, "Music"}, Case{false, true, "SFX"}, Case{false, false, "None"}, Case{true, true, "All"}}) {
        SCOPED_TRACE(c.snapshot);
        manager.SetMusicEnabled(c.music);
        manager.SetSFXEnabled(c.sfx);
        EXPECT_EQ(mixer->CurrentSnapshot()->Name(), c.snapshot);
        EXPECT_EQ(StoredInt("MUSIC_ENABLED"), c.music ? 1 : 0);
        EXPECT_EQ(StoredInt("SFX_ENABLED"), c.sfx ? 1 : 0);
    }
    // One switch set writes the other too.
    store.DeleteKey("SFX_ENABLED", "");
    manager.SetMusicEnabled(false);
    // The deleted key comes back as 1 from the manager's own state; had it not been written, this
    // would read -1.
    EXPECT_EQ(StoredInt("SFX_ENABLED"), 1);
}

TEST_F(AudioManagerTest, StoredSwitchesAreAppliedAtStartUp) {
    // Stored before `Start`, because the switches are read during initialisation.
    store.SetBool("MUSIC_ENABLED", false);
    Start();
    EXPECT_FALSE(manager.MusicEnabled());
    EXPECT_TRUE(manager.SFXEnabled());
    EXPECT_EQ(mixer->CurrentSnapshot(), content->m_sfxSnapshot);
    // No frame has run yet, so the snapshot must take effect at once and not fade in.
    EXPECT_FLOAT_EQ(music->EffectiveGain(), 0.f);
}

TEST_F(AudioManagerTest, SoundEffectsOffSilencesTheGroupButPlayingStillRuns) {
    Start();
    manager.SetSFXEnabled(false);
    Orvane::PlaySFX({ConstantClip(1.f), 1.f});
    Orvane::PlayMusic({ConstantClip(1.f, 0.1f), 1.f});
    runtime.RunFrames(3);
    EXPECT_TRUE(Source(2).IsPlaying());
    // Both sources are playing, yet each output sample is exactly the music's constant 0.1: the
    // effects group adds nothing.
    for (float v : audio.Headless()->LastBuffer()) ASSERT_FLOAT_EQ(v, 0.1f);
}

TEST_F(AudioManagerTest, FacadeDefaultsPlaySfxOnChannelTwoAndMusicOnOneWithoutLoop) {
    Start();
    auto sfxClip = ConstantClip(1.f), musicClip = ConstantClip(1.f);
    Orvane::PlaySFX({sfxClip, 0.5f});
    Orvane::PlayMusic({musicClip, 0.8f});
    EXPECT_EQ(Source(2).Clip(), sfxClip);
    EXPECT_FALSE(Source(2).Loop());
    EXPECT_FLOAT_EQ(Source(2).Volume(), 0.5f);
    EXPECT_EQ(Source(1).Clip(), musicClip);
    EXPECT_FALSE(Source(1).Loop());
    EXPECT_FALSE(Source(0).IsPlaying());
    // force defaults to true: a second call restarts the channel.
    auto other = ConstantClip(1.f);
    Orvane::PlaySFX({other, 1.f});
    EXPECT_EQ(Source(2).Clip(), other);
    // The last two arguments are force and loop; forcing lets the same clip start again on a busy
    // channel, this time looping.
    Orvane::PlayMusic({musicClip, 1.f}, 0, true, true);
    EXPECT_TRUE(Source(1).Loop());
    Orvane::StopSFX();
    EXPECT_FALSE(Source(2).IsPlaying());
    EXPECT_TRUE(Source(1).IsPlaying());
}

TEST_F(AudioManagerTest, UnforcedPlayOnABusyChannelKeepsTheSoundAndDropsTheCallback) {
    Start();
    auto first = ConstantClip(0.5f);
    manager.Play({first, 1.f}, 2);
    int calls = 0;
    // Refused as a whole: the clip, the loop flag and the pitch of 2 are all ignored along with
    // the callback.
    manager.Play({ConstantClip(0.2f), 1.f}, 2, 0, false, true, [&] { ++calls; }, 2.f);
    EXPECT_EQ(Source(2).Clip(), first);
    EXPECT_FLOAT_EQ(Source(2).Pitch(), 1.f);
    EXPECT_FALSE(Source(2).Loop());
    // 90 frames are 1.5 s, longer than either clip, so a callback tied to the refused sound or to
    // the one still playing would have come by now.
    runtime.RunFrames(90);
    EXPECT_EQ(calls, 0);
}

TEST_F(AudioManagerTest, OutOfRangeChannelPlaysOnceAtTheOriginAtFullVolumeWithoutPitch) {
    Start();
    int calls = 0;
    // With three channels, index 5 is out of range. The sound still plays, but the volume of 0.3,
    // the loop, the callback and the pitch of 2 are all dropped.
    manager.Play({ConstantClip(0.25f), 0.3f}, 5, 0, true, true, [&] { ++calls; }, 2.f);
    auto* temp = runtime.Find("One shot audio");
    ASSERT_NE(temp, nullptr);
    auto* source = temp->GetComponent<engine::AudioSource>();
    EXPECT_EQ(temp->GetTransform().Position(), glm::vec3(0.f));
    EXPECT_FLOAT_EQ(source->Volume(), 1.f);
    EXPECT_FLOAT_EQ(source->Pitch(), 1.f);
    EXPECT_FALSE(source->Loop());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Source(i).IsPlaying());
    // The clip lasts 0.25 s, or 15 frames, so after 30 the temporary object must have removed
    // itself.
    runtime.RunFrames(30);
    EXPECT_EQ(runtime.Find("One shot audio"), nullptr);
    EXPECT_EQ(calls, 0);

    manager.PlayOneShot({ConstantClip(0.25f), 1.f}, AudioManager::CHANNEL_ONESHOT);
    EXPECT_NE(runtime.Find("One shot audio"), nullptr);
}

TEST_F(AudioManagerTest, WithoutADelegateEveryPlayFallsBackToTheOrigin) {
    manager.Initialise(nullptr);
    EXPECT_EQ(manager.ChannelCount(), 0u);
    EXPECT_TRUE(manager.MusicEnabled());
    EXPECT_TRUE(manager.SFXEnabled());
    EXPECT_EQ(manager.AudioSoundList(), nullptr);
    // With no channels at all, even the sound effects index counts as out of range and takes the
    // fallback.
    manager.Play({ConstantClip(0.1f), 1.f}, AudioManager::CHANNEL_SFX);
    EXPECT_NE(runtime.Find("One shot audio"), nullptr);
    manager.SetSFXEnabled(false);  // no mixer to move; must not fail
    EXPECT_THROW(manager.GetChannel(0), std::out_of_range);
}

TEST_F(AudioManagerTest, ClipReferencesWithoutAClipAreIgnored) {
    Start();
    const AudioClipReference empty;
    manager.Play(empty, 2);
    manager.PlayOneShot(empty, 2);
    // Index 7 would normally create an object at the origin, so the missing clip has to be noticed
    // before that fallback.
    manager.Play(empty, 7);
    manager.PlayClipAtPoint(empty, glm::vec3(1.f));
    EXPECT_EQ(runtime.Find("One shot audio"), nullptr);
    EXPECT_EQ(audio.Engine().ActiveVoices(), 0);
}

TEST_F(AudioManagerTest, ChannelIndexIsCheckedWhereRequiredAndToleratedElsewhere) {
    Start();
    // One below the range, the first index past it, and one far beyond.
    for (int bad : {-1, 3, 100}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(manager.SetLooping(bad, true), std::out_of_range);
        EXPECT_THROW(manager.SetChannelVolumeInTime(bad, 0.5f, 0.f), std::out_of_range);
        EXPECT_THROW(manager.PauseChannel(bad, 0.f), std::out_of_range);
        EXPECT_THROW(manager.UnpauseChannel(bad, 0.f), std::out_of_range);
        EXPECT_THROW(manager.GetChannel(bad), std::out_of_range);
        EXPECT_THROW(manager.GetAudioSourceForChannel(bad), std::out_of_range);
        EXPECT_NO_THROW(manager.Stop(bad));
        // The empty reference keeps this to the index check alone: nothing is started at the
        // origin.
        EXPECT_NO_THROW(manager.Play({}, bad));
        EXPECT_NO_THROW(manager.PlayOneShot({}, bad));
    }
}

TEST_F(AudioManagerTest, CallbackComesOneClipLengthAfterPlayEvenWhenStopped) {
    Start();
    int calls = 0;
    int64_t calledAt = -1;
    manager.Play({ConstantClip(2.f), 1.f}, 2, 0, true, false, [&] {
        ++calls;
        calledAt = runtime.GetTime().frameCount;
    });
    // The 2 s clip is stopped halfway, at frame 60. The wait runs on regardless and calls back
    // near frame 120, within the 150 frames run in total.
    runtime.RunFrames(60);
    manager.Stop(2);
    runtime.RunFrames(90);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(static_cast<double>(calledAt), 120.0, 1.0);
}

TEST_F(AudioManagerTest, ASecondPlayTakesOverTheFirstWait) {
    Start();
    int first = 0, second = 0;
    manager.Play({ConstantClip(1.f), 1.f}, 1, 0, true, false, [&] { ++first; });
    runtime.RunFrames(30);
    // The channel keeps one callback, and each wait calls whichever is there when it ends. The
    // first wait ends at frame 60 and the second at 90, so `second` is called by both and `first`
    // by neither.
    manager.Play({ConstantClip(1.f), 1.f}, 1, 0, true, false, [&] { ++second; });
    runtime.RunFrames(40);  // the first wait ends here, with the second callback
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    runtime.RunFrames(40);
    EXPECT_EQ(second, 2);
}

TEST_F(AudioManagerTest, LoopingClipCallsBackOnceAfterItsFirstLength) {
    Start();
    int calls = 0;
    manager.Play({ConstantClip(0.5f), 1.f}, 1, 0, true, true, [&] { ++calls; });
    // 200 frames are over 3 s, enough for six passes of the 0.5 s clip, but only the first pass
    // calls back.
    runtime.RunFrames(200);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Source(1).IsPlaying());
}

TEST_F(AudioManagerTest, VolumeFadeReachesItsTargetAndTheNextPlayResetsIt) {
    Start();
    manager.Play({ConstantClip(5.f), 1.f}, 2);
    manager.SetChannelVolumeInTime(2, 0.5f, 1.f);
    // With the step taken by the call itself this makes 30 of 60, halfway from 1 to 0.5, hence
    // 0.75.
    runtime.RunFrames(29);  // the calling frame took the first step
    EXPECT_NEAR(Source(2).Volume(), 0.75f, 0.02f);
    runtime.RunFrames(31);
    EXPECT_FLOAT_EQ(Source(2).Volume(), 0.5f);
    manager.GetChannel(2)->SetVolume(0.8f);
    manager.Play({ConstantClip(1.f), 0.5f}, 2);
    EXPECT_FLOAT_EQ(Source(2).Volume(), 0.4f);  // clip volume × channel base volume

    // This changes the source's current volume only; the channel's base volume, which `Play`
    // multiplies by the clip's, stays at 0.8.
    Orvane::SetChannelVolume(2, 0.1f);
    EXPECT_FLOAT_EQ(Source(2).Volume(), 0.1f);
    EXPECT_FLOAT_EQ(manager.GetChannel(2)->GetVolume(), 0.8f);
}

TEST_F(AudioManagerTest, PauseFadesOutThenPausesAndUnpauseFadesBackIn) {
    Start();
    manager.Play({ConstantClip(10.f), 1.f}, 1);
    manager.PauseChannel(1, 0.5f);
    // The channel's flag changes at once, while the source goes on playing until the fade ends
    // about 30 frames later.
    EXPECT_TRUE(manager.GetChannel(1)->GetChannelPaused());
    const int down = FramesUntil([&] { return Source(1).IsPaused(); });
    EXPECT_NEAR(down, 30, 2);
    EXPECT_FLOAT_EQ(Source(1).Volume(), 0.f);

    manager.UnpauseChannel(1, 0.5f);
    EXPECT_FALSE(manager.GetChannel(1)->GetChannelPaused());
    EXPECT_TRUE(Source(1).IsPlaying());
    // The exact comparison needs the fade to land on 1 and not just near it; otherwise the count
    // runs to the limit of 1000.
    const int up = FramesUntil([&] { return Source(1).Volume() == 1.f; });
    EXPECT_NEAR(up, 30, 2);
}

TEST_F(AudioManagerTest, ImmediatePauseAndResume) {
    Start();
    manager.Play({ConstantClip(10.f), 1.f}, 1);
    manager.PauseChannel(1, 0.f);
    EXPECT_TRUE(Source(1).IsPaused());
    // A pause without a fade leaves the volume alone, unlike the faded one, which ends at 0.
    EXPECT_FLOAT_EQ(Source(1).Volume(), 1.f);
    manager.UnpauseChannel(1, 0.f);
    EXPECT_TRUE(Source(1).IsPlaying());

    // A fade-out cut short by an immediate resume must not pause the source when it would have ended.
    manager.PauseChannel(1, 0.5f);
    // 5 frames into a fade of 30; the 60 that follow run well past the point where it would have
    // paused the source.
    runtime.RunFrames(5);
    manager.UnpauseChannel(1, 0.f);
    runtime.RunFrames(60);
    EXPECT_TRUE(Source(1).IsPlaying());
}

TEST_F(AudioManagerTest, FadedResumeAfterAnImmediatePauseResumesTheSource) {
    Start();
    manager.Play({ConstantClip(10.f), 1.f}, 1);
    manager.PauseChannel(1, 0.f);
    // The source is paused at full volume here, not at 0 as after a fade-out, and the resume must
    // still start it. The fade takes 30 of the 40 frames.
    manager.UnpauseChannel(1, 0.5f);
    runtime.RunFrames(40);
    EXPECT_FALSE(manager.GetChannel(1)->GetChannelPaused());
    EXPECT_TRUE(Source(1).IsPlaying());
}

TEST_F(AudioManagerTest, OneShotScalesByClipVolumeAndRetunesTheChannel) {
    Start();
    // A silent clip keeps the channel busy while adding nothing to the output, so the buffer holds
    // the one-shot alone.
    manager.Play({ConstantClip(5.f, 0.f), 1.f}, 2);
    Source(2).SetVolume(0.5f);
    manager.PlayOneShot({ConstantClip(1.f, 0.4f), 0.5f}, 2, 0.5f, 1.5f);
    EXPECT_FLOAT_EQ(Source(2).Pitch(), 1.5f);
    runtime.Step();
    // The factors are the clip's sample value, its reference volume, the scale passed to the call
    // and the source's volume, giving 0.05. The pitch of 1.5 does not alter a constant signal.
    EXPECT_NEAR(audio.Headless()->LastBuffer()[10], 0.4f * 0.5f * 0.5f * 0.5f, 1e-6);
}

TEST_F(AudioManagerTest, WithoutAStoreSwitchesStayOnAndWritesDoNothing) {
    // Drops the store the rig had registered, so the switches have nowhere to be read from or
    // written to.
    OVCore::ServiceHub::Reset();
    manager.Initialise(content);
    EXPECT_TRUE(manager.MusicEnabled());
    manager.SetMusicEnabled(false);
    EXPECT_FALSE(manager.MusicEnabled());
    // The switch still works in memory: music off with effects on selects the effects snapshot.
    EXPECT_EQ(mixer->CurrentSnapshot(), content->m_sfxSnapshot);
}

TEST_F(AudioManagerTest, FacadeBeforeStartUpFails) {
    // `Start` is not called, so the hub has no manager to hand to the facade.
    EXPECT_THROW(Orvane::PlaySFX({ConstantClip(0.1f), 1.f}), std::logic_error);
}

// ------------------------------------------------------------------ click sound

TEST_F(AudioManagerTest, PressingASelectableControlClicksUnlessTaggedOrSilenced) {
    struct Case {
        const char* name;
        std::string tag;
        bool selectable;
        bool sfxOn;
        bool clicks;
    };
    // Each row after the first changes one condition of the plain button, so a wrong result points
    // to that condition.
    const Case cases[] = {
        {"button", "Untagged", true, true, true},
        {"tagged", AudioAutoButton::DONT_TRIGGER_AUTO_SOUND_TAG, true, true, false},
        {"plain image", "Untagged", false, true, false},
        {"sound effects off", "Untagged", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own rig and manager, so no click or switch carries over. The manager
        // is declared second and so is destroyed first.
        testsupport::AudioRig rig;
        AudioManager m;
        m.Initialise(rig.content);
        OVCore::ServiceHub::InitialiseAudioServiceHub(&m);
        m.SetSFXEnabled(c.sfxOn);
        rig.runtime.CreateObject("Clicker")->AddComponent<AudioAutoButton>();
        rig.MakeControl(c.tag, c.selectable);
        rig.runtime.Step();
        rig.Tap();
        // With effects off the channel must not even start. A direct `PlaySFX` does start it and
        // is only silenced by the snapshot, so the switch has to stop the click earlier.
        EXPECT_EQ(m.GetAudioSourceForChannel(2)->IsPlaying(), c.clicks);
    }
}

// Without a snapshot to silence them (no mixer at all, or a mixer without its snapshots) the
// switches still hold: a switched-off sound is not started, and what plays stops when its switch
// goes off; without a mixer the clip's volume applies to what plays at the origin.
TEST_F(AudioManagerTest, WithoutASnapshotToApplyThemTheSwitchesAndVolumesStillHold) {
    struct Case {
        const char* name;
        bool mixer;
    };
    for (const Case& c : {Case{"no mixer", false}, Case{"a mixer without snapshots", true}}) {
        SCOPED_TRACE(c.name);
        AudioManager m;
        // Only the snapshots are removed. In the second case the mixer and its channels remain,
        // but no snapshot can mute a group.
        content->m_allSnapshot = content->m_noneSnapshot = content->m_musicSnapshot = content->m_sfxSnapshot = nullptr;
        m.Initialise(c.mixer ? content : nullptr);
        // The reset also clears the previous case's manager from the hub, so the store has to be
        // registered again before the new one.
        OVCore::ServiceHub::Reset();
        OVCore::ServiceHub::InitialiseCoreServiceHub(&store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        OVCore::ServiceHub::InitialiseAudioServiceHub(&m);
        // Without a mixer there are no channels, so `channel` is ignored and any playing object at
        // the origin counts. Music and effects look alike then, so the test has only one of them
        // sounding at a time.
        auto playing = [&](int channel) {
            if (c.mixer) return m.GetAudioSourceForChannel(channel)->IsPlaying();
            for (auto* s : runtime.FindObjectsOfType<engine::AudioSource>())
                if (s->Owner().Name() == "One shot audio" && s->IsPlaying()) return true;
            return false;
        };

        Orvane::PlayMusic({ConstantClip(2.f), 0.4f});
        ASSERT_TRUE(playing(AudioManager::CHANNEL_MUSIC));
        if (!c.mixer) {
            EXPECT_FLOAT_EQ(runtime.FindObjectOfType<engine::AudioSource>()->Volume(), 0.4f) << "the clip's volume";
        }
        m.SetMusicEnabled(false);
        runtime.Step();
        EXPECT_FALSE(playing(AudioManager::CHANNEL_MUSIC)) << "switching off stops the music";
        Orvane::PlayMusic({ConstantClip(2.f), 0.4f});
        runtime.Step();
        EXPECT_FALSE(playing(AudioManager::CHANNEL_MUSIC)) << "and it stays silent";

        m.SetSFXEnabled(false);
        Orvane::PlaySFX({ConstantClip(1.f), 1.f});
        Orvane::PlayOneShotSFX({ConstantClip(1.f), 1.f});
        runtime.Step();
        EXPECT_FALSE(playing(AudioManager::CHANNEL_SFX));
        // Music is still off at this point, so the sound found next can only be the effect.
        m.SetSFXEnabled(true);
        Orvane::PlayOneShotSFX({ConstantClip(1.f), 0.5f}, 0.5f);
        EXPECT_TRUE(playing(AudioManager::CHANNEL_SFX));
        // Both switches go back on because they are written to the store, which the next case's
        // manager reads when it initialises.
        m.SetMusicEnabled(true);
        m.SetSFXEnabled(true);
        for (auto* s : runtime.FindObjectsOfType<engine::AudioSource>()) s->Stop();
        runtime.RunFrames(2);
    }
}
