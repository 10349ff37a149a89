#pragma once
// The game's sounds, synthesised in code on first use and kept for the run, looked up by name:
// "click", "confirm", "cancel", "upgrade", "record", "whoosh", "cut" (paper), "chop" (a block),
// "thud", "fall", "torch_hiss" (loops seamlessly), "jingle_complete", "sting_gameover", "snap" (a
// burnt blade), "jump" (the 1.5 s leap into the target), "music_menu" and "music_play" (32 seconds
// each, looping seamlessly; built on worker threads, so asking for them does not hold up the frame,
// and each plays once ready).
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content::Sounds {

// Null, with an error in the log, for an unknown name.
engine::AudioClipPtr Get(std::string_view name);
const std::vector<std::string_view>& Names();

}  // namespace content::Sounds
