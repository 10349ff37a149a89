#pragma once
// What knife play sounds like: the torch hisses while it heats (louder and higher as the flame gets
// hotter), the knife whooshes as it flips, each cut rasps by its material (paper and blocks
// differently, never twice the same: pitch and volume vary per cut), a burnt blade snaps, the
// jump into the target rushes, the strike thuds with the level-complete jingle, and a knife that
// stops short falls, with the game-over sting as it lands. Everything goes through the
// audio manager's sound-effect group, so the sound switch silences it.
#include <array>
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/audio/AudioClipReference.h"
#include "game/flow/GameStates.h"
#include "game/knife/BlowTorchController.h"
#include "game/knife/KnifeFeel.h"

class KnifeSounds : public engine::Component {
public:
    engine::Ref<BlowTorchController> m_torch;
    OVAudio::AudioClipReference m_torchHiss;  // looped while the painter is on
    OVAudio::AudioClipReference m_whoosh;
    OVAudio::AudioClipReference m_cutPaper;
    OVAudio::AudioClipReference m_cutBlock;
    OVAudio::AudioClipReference m_snap;     // the burnt blade breaking
    OVAudio::AudioClipReference m_jump;     // as long as the jump into the target
    OVAudio::AudioClipReference m_thud;
    OVAudio::AudioClipReference m_jingle;   // level complete, with the strike
    OVAudio::AudioClipReference m_fall;
    OVAudio::AudioClipReference m_sting;    // game over
    float m_coolHissVolume = 0.45f;  // of the clip's volume at heat 0; full at heat 1
    float m_coolHissPitch = 0.85f;
    float m_hotHissPitch = 1.35f;
    float m_cutPitchSpread = 0.08f;   // a cut plays at a pitch in [1 - spread, 1 + spread]
    float m_cutVolumeSpread = 0.25f;  // and at a volume in [1 - spread, 1] of its clip's
    float m_stingDelay = 0.5f;        // after the knife stops, as its fall lands; over as the screen comes up
    uint32_t m_seed = 0x2f6b1d35u;    // of the cuts' variation; its own, so the game's sequence stays

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

    // Null until the audio manager is up.
    engine::AudioSource* HissSource() const { return m_hiss.Get(); }
    // The source the last cut played on (each cut takes its own, so overlapping cuts keep their pitch).
    engine::AudioSource* LastCutSource() const { return m_cutVoices[m_lastCut].Get(); }

private:
    static constexpr size_t CUT_VOICES = 4;

    void Gameplay_State(GameStates state);
    void Gameplay_KnifeStopped();
    void Feel_ObjectCut(const ObjectCut& cut);
    void Feel_KnifeStabbed(glm::vec3 where);
    void Feel_BladeSnapped();
    void PlayEffect(const OVAudio::AudioClipReference& clip);
    void PlayCut(const OVAudio::AudioClipReference& clip);
    engine::AudioSource* EffectsSource(engine::Ref<engine::AudioSource>& slot);
    float NextUnit();  // uniform in [0, 1)
    engine::Routine StingAfter(float seconds);

    engine::Ref<engine::AudioSource> m_hiss;
    std::array<engine::Ref<engine::AudioSource>, CUT_VOICES> m_cutVoices;
    size_t m_lastCut = 0;
    uint32_t m_state = 0;
    engine::RoutineHandle m_pendingSting;
};
