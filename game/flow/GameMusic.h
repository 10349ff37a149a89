#pragma once
// The music and where it sits in the mix: the menu tune while a level waits on its start screen,
// the play tune from the moment the player starts, each on a source of its own in the music group
// (so the music switch silences them). Changing tunes cross-fades, and a tune that comes back
// resumes where it was left, so the start of neither is heard every level. The music fades out when
// the knife crosses the line or stops short, leaving the jingle or the sting alone; while the blade
// heats, the mixer moves to the heating mix so the torch leads.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/audio/AudioClipReference.h"
#include "framework/audio/AudioManager.h"
#include "game/flow/GameStates.h"

class GameMusic : public engine::Component {
public:
    float m_fadeSeconds = 0.6f;  // a tune from silence to its volume, or back (real time)
    OVAudio::AudioManager::Mix m_heatingMix;  // while heating; the delegate's snapshots otherwise
    float m_mixSeconds = 0.4f;

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void Gameplay_State(GameStates state);

    // Null until the tune first played.
    engine::AudioSource* MenuSource() const { return m_menu.source.Get(); }
    engine::AudioSource* PlaySource() const { return m_play.source.Get(); }

private:
    struct Tune {
        engine::Ref<engine::AudioSource> source;
        float target = 0.f;
    };
    void Gameplay_KnifeStopped();
    // Fades `tune` in (null: silence) and every other tune out.
    void Use(Tune* tune, const OVAudio::AudioClipReference* clip);

    Tune m_menu, m_play;
};
