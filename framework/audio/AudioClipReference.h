#pragma once
#include "engine/audio/AudioClip.h"

namespace OVAudio {

// A clip and the volume it is played at. Every play operation ignores a reference without a clip.
struct AudioClipReference {
    engine::AudioClipPtr audioClip;
    float volume = 1.f;
};

}  // namespace OVAudio
