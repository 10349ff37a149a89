#pragma once
// The music: the menu tune while a level waits on its start screen, the play tune from the moment
// the player starts. Both come from the audio manager's sound list and play on its music channel,
// so the music switch silences them; the same clip is not restarted, only faded to its volume.
#include "engine/core/Component.h"
#include "framework/audio/AudioClipReference.h"
#include "game/flow/GameStates.h"

class GameMusic : public engine::Component {
public:
    float m_fadeSeconds = 0.6f;

    void OnCreate() override;
    void OnDestroy() override;
    void Gameplay_State(GameStates state);

private:
    void Use(const OVAudio::AudioClipReference& clip);
};
