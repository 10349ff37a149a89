// Knife play's sounds, haptics and the music, through a real audio manager on a headless mixer: each
// moment plays its own clip on the sound-effect group, cuts vary, the torch hiss follows the heat,
// the tunes cross-fade and resume, the heating mix keeps the switches, the switches silence.
#include <set>

#include <gtest/gtest.h>

#include "engine/paint/Painter.h"
#include "framework/audio/AudioManager.h"
#include "framework/haptics/HapticsAccess.h"
#include "framework/haptics/HapticsDesktop.h"
#include "game/flow/GameMusic.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/KnifeHaptics.h"
#include "game/knife/KnifeSounds.h"
#include "support/AudioTestRig.h"

namespace {

using testsupport::ConstantClip;
using OVHaptics::Haptics::HapticType;

struct KnifeSoundsTest : ::testing::Test, testsupport::AudioRig {
    OVAudio::AudioManager manager;
    KnifeSounds* sounds = nullptr;
    BlowTorchController* torch = nullptr;
    engine::HitBetweenPainter* painter = nullptr;

    void SetUp() override {
        manager.Initialise(content);
        OVCore::ServiceHub::InitialiseAudioServiceHub(&manager);
        runtime.BeginBatch();
        engine::SceneObject* o = runtime.CreateObject("Torch");
        painter = o->AddComponent<engine::HitBetweenPainter>();
        painter->SetEnabled(false);
        torch = o->AddComponent<BlowTorchController>();
        torch->m_painter = painter;
        sounds = o->AddComponent<KnifeSounds>();
        sounds->m_torch = torch;
        // Each a constant level, so the mix says which one plays; short, so one is over before the next.
        sounds->m_whoosh = {ConstantClip(0.05f, 0.1f), 1.f};
        sounds->m_cutPaper = {ConstantClip(0.05f, 0.2f), 1.f};
        sounds->m_cutBlock = {ConstantClip(0.05f, 0.3f), 1.f};
        sounds->m_thud = {ConstantClip(0.05f, 0.4f), 1.f};
        sounds->m_jingle = {ConstantClip(0.05f, 0.02f), 1.f};
        sounds->m_fall = {ConstantClip(0.05f, 0.5f), 1.f};
        sounds->m_snap = {ConstantClip(0.05f, 0.15f), 1.f};
        sounds->m_jump = {ConstantClip(0.05f, 0.25f), 1.f};
        sounds->m_sting = {ConstantClip(0.05f, 0.35f), 1.f};
        sounds->m_torchHiss = {ConstantClip(1.f, 0.6f), 0.5f};
        runtime.EndBatch();
        runtime.Step();
    }
    // The mix at the end of the next frames, once volume and snapshot ramps have settled.
    float Level(int frames = 3) {
        runtime.RunFrames(frames);
        return audio.Headless()->LastBuffer().back();
    }
};

TEST_F(KnifeSoundsTest, EachMomentPlaysItsOwnClipOnTheEffectsGroupAndTheSwitchSilencesIt) {
    sounds->m_cutPitchSpread = sounds->m_cutVolumeSpread = 0.f;
    struct Case {
        const char* moment;
        void (*raise)();
        float level;
    } cases[] = {
        {"flip", [] { GameplayEvents::SendGameStateChangedEvent(GameStates::SUNSET); }, 0.1f},
        {"paper cut", [] { KnifeFeelEvents::SendObjectCut({{}, {1, 0, 0}, true}); }, 0.2f},
        {"block cut", [] { KnifeFeelEvents::SendObjectCut({{}, {1, 0, 0}, false}); }, 0.3f},
        {"burnt blade", [] { KnifeFeelEvents::SendBladeSnapped(); }, 0.15f},
        {"crossing the line", [] { GameplayEvents::SendGameStateChangedEvent(GameStates::FINISHED); }, 0.25f},
        {"strike with the jingle", [] { KnifeFeelEvents::SendKnifeStabbed({}); }, 0.42f},
        {"another state", [] { GameplayEvents::SendGameStateChangedEvent(GameStates::KNIFE_HEATING); }, 0.f},
    };
    for (bool enabled : {true, false}) {
        manager.SetSFXEnabled(enabled);
        for (const Case& c : cases) {
            c.raise();
            EXPECT_NEAR(Level(1), enabled ? c.level : 0.f, 1e-5f) << c.moment << (enabled ? "" : " with sound off");
            runtime.RunFrames(6);
        }
    }
}

// Falling short: the fall at once, the sting as it lands; a new level drops a sting still to come.
TEST_F(KnifeSoundsTest, StoppingShortFallsThenStings) {
    sounds->m_stingDelay = 0.5f;
    GameplayEvents::SendKnifeStoppedEvent();
    EXPECT_NEAR(Level(1), 0.5f, 1e-5f);
    runtime.RunFrames(20);
    EXPECT_EQ(Level(1), 0.f) << "nothing between the fall and the sting";
    runtime.RunFrames(9);
    EXPECT_NEAR(Level(1), 0.35f, 1e-5f);

    GameplayEvents::SendKnifeStoppedEvent();
    runtime.RunFrames(6);
    GameplayEvents::SendGameStateChangedEvent(GameStates::INTRO);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(Level(1), 0.f) << "frame " << i;
}

// Cuts never sound twice the same: each takes a pitch and a volume inside the spreads, from the
// component's own sequence (the game's shared one is left alone), and overlapping cuts keep their
// own voice, so one cut's pitch does not bend another's.
TEST_F(KnifeSoundsTest, CutsVaryInPitchAndVolumeAndOverlapOnVoicesOfTheirOwn) {
    sounds->m_cutPaper = {ConstantClip(0.05f, 0.2f), 0.8f};
    std::set<float> pitches, volumes;
    for (int i = 0; i < 24; ++i) {
        KnifeFeelEvents::SendObjectCut({{}, {1, 0, 0}, true});
        engine::AudioSource* s = sounds->LastCutSource();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->OutputGroup(), sfx);
        EXPECT_GE(s->Pitch(), 1.f - sounds->m_cutPitchSpread);
        EXPECT_LE(s->Pitch(), 1.f + sounds->m_cutPitchSpread);
        EXPECT_GE(s->Volume(), 0.8f * (1.f - sounds->m_cutVolumeSpread) - 1e-6f);
        EXPECT_LE(s->Volume(), 0.8f + 1e-6f);
        pitches.insert(s->Pitch());
        volumes.insert(s->Volume());
        runtime.RunFrames(6);
    }
    EXPECT_GE(pitches.size(), 20u);
    EXPECT_GE(volumes.size(), 20u);

    KnifeFeelEvents::SendObjectCut({{}, {1, 0, 0}, true});
    engine::AudioSource* first = sounds->LastCutSource();
    const float firstPitch = first->Pitch();
    KnifeFeelEvents::SendObjectCut({{}, {1, 0, 0}, false});
    EXPECT_NE(sounds->LastCutSource(), first);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_EQ(first->Pitch(), firstPitch);
}

TEST_F(KnifeSoundsTest, TorchHissesOnlyWhileFiringLouderAndHigherAsItHeats) {
    EXPECT_EQ(Level(), 0.f);
    EXPECT_EQ(sounds->HissSource(), nullptr) << "no source before the first flame";
    painter->SetEnabled(true);
    torch->m_colourLerp = 0.f;
    const float cool = Level();
    engine::AudioSource* hiss = sounds->HissSource();
    ASSERT_NE(hiss, nullptr);
    EXPECT_EQ(hiss->OutputGroup(), sfx);
    EXPECT_TRUE(hiss->Loop());
    EXPECT_NEAR(cool, 0.6f * 0.5f * sounds->m_coolHissVolume, 1e-5f);
    EXPECT_FLOAT_EQ(hiss->Pitch(), sounds->m_coolHissPitch);
    torch->m_colourLerp = 3.f;  // past the top of the range counts as the top
    EXPECT_NEAR(Level(), 0.6f * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(hiss->Pitch(), sounds->m_hotHissPitch);
    painter->SetEnabled(false);
    EXPECT_EQ(Level(), 0.f);
    EXPECT_FALSE(hiss->IsPlaying());
    painter->SetEnabled(true);
    manager.SetSFXEnabled(false);
    EXPECT_EQ(Level(), 0.f);
    EXPECT_TRUE(hiss->IsPlaying()) << "silenced by the group, not stopped";
}

struct MusicTest : KnifeSoundsTest {
    GameMusic* music = nullptr;
    void SetUp() override {
        KnifeSoundsTest::SetUp();
        content->m_audioSoundList->MusicMenu = {ConstantClip(8.f, 0.5f), 0.4f};
        content->m_audioSoundList->MusicMain = {ConstantClip(8.f, 0.25f), 0.8f};
        music = runtime.CreateObject("Music")->AddComponent<GameMusic>();
        music->m_fadeSeconds = 0.2f;
        manager.SetSFXEnabled(false);  // the knife's own sounds (the sting) stay out of the music's level
        runtime.Step();
    }
};

// The menu tune on the start screen, the play tune once the player starts, each on its own source;
// a change cross-fades, a tune that comes back resumes where it was, the line and a stop fade the
// music out, and the music switch silences it.
TEST_F(MusicTest, TunesCrossFadeResumeAndStepAsideForTheEnd) {
    GameplayEvents::SendGameStateChangedEvent(GameStates::INTRO);
    EXPECT_NEAR(Level(30), 0.5f * 0.4f, 1e-5f);
    engine::AudioSource* menu = music->MenuSource();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->OutputGroup(), AudioRig::music);
    EXPECT_TRUE(menu->Loop());

    GameplayEvents::SendGameStateChangedEvent(GameStates::KNIFE_HEATING);
    const float midFade = Level(6);
    EXPECT_GT(midFade, 0.f);
    EXPECT_NE(midFade, 0.25f * 0.8f) << "a cross-fade, not a cut";
    EXPECT_NEAR(Level(30), 0.25f * 0.8f, 1e-5f);
    EXPECT_TRUE(menu->IsPaused()) << "held, not playing on unheard";
    const float menuAt = menu->Time();
    engine::AudioSource* play = music->PlaySource();
    ASSERT_NE(play, nullptr);
    EXPECT_NE(play, menu);

    GameplayEvents::SendGameStateChangedEvent(GameStates::INTRO);
    runtime.RunFrames(30);
    EXPECT_GE(menu->Time(), menuAt) << "the menu tune resumed, not restarted";
    EXPECT_GT(menu->Time(), 0.5f);
    GameplayEvents::SendGameStateChangedEvent(GameStates::KNIFE_HEATING);
    runtime.RunFrames(30);
    const float playAt = play->Time();
    EXPECT_GT(playAt, 0.5f) << "the play tune resumed too";

    for (void (*end)() : {+[] { GameplayEvents::SendGameStateChangedEvent(GameStates::FINISHED); },
                          +[] { GameplayEvents::SendKnifeStoppedEvent(); }}) {
        GameplayEvents::SendGameStateChangedEvent(GameStates::KNIFE_HEATING);
        runtime.RunFrames(30);
        end();
        EXPECT_EQ(Level(30), 0.f) << "the jingle and the sting play alone";
    }

    GameplayEvents::SendGameStateChangedEvent(GameStates::INTRO);
    runtime.RunFrames(30);
    manager.SetMusicEnabled(false);
    EXPECT_EQ(Level(), 0.f);
}

// While heating the mixer moves to the heating mix (the music under the torch); leaving it goes
// back; either way the switches still decide what is heard at all.
TEST_F(MusicTest, HeatingMixSetsTheMusicUnderTheTorchAndKeepsTheSwitches) {
    constexpr float OFF = engine::AudioMixer::SILENCE_DB;
    auto snapshot = [&](const char* name, float musicDb, float sfxDb) {
        engine::AudioMixerSnapshot* s = mixer->AddSnapshot(name);
        s->SetVolume(*AudioRig::music, musicDb);
        s->SetVolume(*sfx, sfxDb);
        return s;
    };
    music->m_heatingMix = {snapshot("Heating", -12.f, 0.f), snapshot("Heating None", OFF, OFF),
                           snapshot("Heating Music", -12.f, OFF), snapshot("Heating SFX", OFF, 0.f)};
    music->m_mixSeconds = 0.f;
    const float tune = 0.25f * 0.8f;
    GameplayEvents::SendGameStateChangedEvent(GameStates::KNIFE_HEATING);
    EXPECT_NEAR(Level(30), tune * engine::AudioMixer::DbToLinear(-12.f), 1e-5f);
    manager.SetMusicEnabled(false);
    EXPECT_EQ(Level(), 0.f) << "the music switch holds in the heating mix";
    manager.SetMusicEnabled(true);
    EXPECT_NEAR(Level(), tune * engine::AudioMixer::DbToLinear(-12.f), 1e-5f);
    GameplayEvents::SendGameStateChangedEvent(GameStates::SUNSET);
    EXPECT_NEAR(Level(), tune, 1e-5f);
    EXPECT_EQ(mixer->CurrentSnapshot(), content->m_musicSnapshot) << "the delegate's own, for music on and effects off";
}

// Cuts, the strike, a burn and a win each give their own pulse; the haptics switch stops them all.
TEST_F(KnifeSoundsTest, HapticsOnCutStabBurnAndWin) {
    auto* hapticsManager = runtime.CreateObject("Haptics")->AddComponent<OVHaptics::Haptics::HapticsManager>();
    auto device = std::make_unique<OVHaptics::Haptics::HapticsDesktop>(
        OVHaptics::Haptics::HapticsDesktop::Options{[] { return 2048; }, false});
    auto* pulses = device.get();
    hapticsManager->Initialise(std::move(device));
    OVCore::ServiceHub::InitialiseHapticsServiceHub(hapticsManager);
    runtime.CreateObject("Feel")->AddComponent<KnifeHaptics>();
    runtime.Step();
    struct Case {
        const char* moment;
        void (*raise)();
        HapticType type;
    } cases[] = {
        {"paper cut", [] { KnifeFeelEvents::SendObjectCut({{}, {1, 0, 0}, true}); }, HapticType::LIGHT},
        {"block cut", [] { KnifeFeelEvents::SendObjectCut({{}, {1, 0, 0}, false}); }, HapticType::MEDIUM},
        {"strike", [] { KnifeFeelEvents::SendKnifeStabbed({}); }, HapticType::HEAVY},
        {"burn", [] { KnifeFeelEvents::SendBladeSnapped(); }, HapticType::FAIL},
        {"win", [] { GameplayEvents::SendGameStateChangedEvent(GameStates::FINISHED); }, HapticType::SUCCESS},
    };
    for (const Case& c : cases) {
        const int before = pulses->PulseCount();
        c.raise();
        EXPECT_EQ(pulses->PulseCount(), before + 1) << c.moment;
        EXPECT_EQ(pulses->PulseCount(c.type), 1) << c.moment;
    }
    GameplayEvents::SendGameStateChangedEvent(GameStates::SUNSET);
    EXPECT_EQ(pulses->PulseCount(), 5) << "other states give none";
    hapticsManager->SetEnabled(false);
    for (const Case& c : cases) c.raise();
    EXPECT_EQ(pulses->PulseCount(), 5) << "the switch stops every one";
}

}  // namespace
