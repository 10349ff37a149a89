#pragma once
// What knife play sounds like: the torch hisses while it heats (louder and higher as the flame gets
// hotter), the knife whooshes as it flips, each cut rasps (paper and blocks differently), the strike
// into the target thuds and a knife that stops short falls. Everything goes through the audio
// manager's sound-effect group, so the sound switch silences it.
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
    OVAudio::AudioClipReference m_thud;
    OVAudio::AudioClipReference m_fall;
    float m_coolHissVolume = 0.45f;  // of the clip's volume at heat 0; full at heat 1
    float m_coolHissPitch = 0.85f;
    float m_hotHissPitch = 1.35f;

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

    // Null until the audio manager is up.
    engine::AudioSource* HissSource() const { return m_hiss.Get(); }

private:
    void Gameplay_State(GameStates state);
    void Gameplay_KnifeStopped();
    void Feel_ObjectCut(const ObjectCut& cut);
    void Feel_KnifeStabbed(glm::vec3 where);
    void PlayEffect(const OVAudio::AudioClipReference& clip);
    engine::AudioSource* EnsureHissSource();

    engine::Ref<engine::AudioSource> m_hiss;
};
