// Knife play's sounds and the music, through a real audio manager on a headless mixer: each moment
// plays its own clip on the sound-effect group, the torch hiss follows the heat, the switches silence.
#include <gtest/gtest.h>

#include "engine/paint/Painter.h"
#include "framework/audio/AudioManager.h"
#include "game/flow/GameMusic.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/KnifeSounds.h"
#include "support/AudioTestRig.h"

namespace {

using testsupport::ConstantClip;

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
        // Each a constant level, so the mix says which one plays.
        sounds->m_whoosh = {ConstantClip(0.5f, 0.1f), 1.f};
        sounds->m_cutPaper = {ConstantClip(0.5f, 0.2f), 1.f};
        sounds->m_cutBlock = {ConstantClip(0.5f, 0.3f), 1.f};
        sounds->m_thud = {ConstantClip(0.5f, 0.4f), 1.f};
        sounds->m_fall = {ConstantClip(0.5f, 0.5f), 1.f};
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
    struct Case {
        const char* moment;
        void (*raise)();
        float level;
    } cases[] = {
        {"flip", [] { GameplayEvents::SendGameStateChangedEvent(GameStates::SUNSET); }, 0.1f},
        {"paper cut", [] { KnifeFeelEvents::SendObjectCut({{}, {1, 0, 0}, true}); }, 0.2f},
        {"block cut", [] { KnifeFeelEvents::SendObjectCut({{}, {1, 0, 0}, false}); }, 0.3f},
        {"stab", [] { KnifeFeelEvents::SendKnifeStabbed({}); }, 0.4f},
        {"stop short", [] { GameplayEvents::SendKnifeStoppedEvent(); }, 0.5f},
        {"another state", [] { GameplayEvents::SendGameStateChangedEvent(GameStates::FINISHED); }, 0.f},
    };
    for (bool enabled : {true, false}) {
        manager.SetSFXEnabled(enabled);
        for (const Case& c : cases) {
            c.raise();
            EXPECT_NEAR(Level(1), enabled ? c.level : 0.f, 1e-5f) << c.moment << (enabled ? "" : " with sound off");
            manager.Stop(OVAudio::AudioManager::CHANNEL_SFX);
        }
    }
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

// The menu tune on the start screen, the play tune once the player starts; the same clip for both
// only fades (it is not restarted), and the music switch silences it.
TEST_F(KnifeSoundsTest, MusicFollowsTheMenuAndPlay) {
    auto tune = ConstantClip(8.f, 0.5f);
    content->m_audioSoundList->MusicMenu = {tune, 0.4f};
    content->m_audioSoundList->MusicMain = {tune, 0.8f};
    runtime.CreateObject("Music")->AddComponent<GameMusic>();
    runtime.Step();
    GameplayEvents::SendGameStateChangedEvent(GameStates::INTRO);
    EXPECT_NEAR(Level(), 0.5f * 0.4f, 1e-5f);
    engine::AudioSource* source = manager.GetAudioSourceForChannel(OVAudio::AudioManager::CHANNEL_MUSIC);
    EXPECT_TRUE(source->Loop());
    runtime.RunFrames(30);
    const float before = source->Time();
    GameplayEvents::SendGameStateChangedEvent(GameStates::KNIFE_HEATING);
    runtime.RunFrames(60);
    EXPECT_GT(source->Time(), before) << "not restarted";
    EXPECT_NEAR(Level(), 0.5f * 0.8f, 1e-5f);
    manager.SetMusicEnabled(false);
    EXPECT_EQ(Level(), 0.f);
    // A different menu clip replaces the play tune.
    content->m_audioSoundList->MusicMenu = {ConstantClip(8.f, 0.25f), 1.f};
    manager.SetMusicEnabled(true);
    GameplayEvents::SendGameStateChangedEvent(GameStates::INTRO);
    EXPECT_NEAR(Level(), 0.25f, 1e-5f);
}

}  // namespace
