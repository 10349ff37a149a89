#pragma once
// The game's sounds, synthesised in code on first use and kept for the run, looked up by name:
// "click", "confirm", "cancel", "upgrade", "record", "whoosh", "cut" (paper), "chop" (a block),
// "thud", "fall", "torch_hiss" (loops seamlessly), "music_loop" (an 8-second chord arpeggio that
// loops seamlessly; built on a worker thread, so asking for it does not hold up the frame, and it
// plays once ready).
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content::Sounds {

// Null, with an error in the log, for an unknown name.
engine::AudioClipPtr Get(std::string_view name);
const std::vector<std::string_view>& Names();

}  // namespace content::Sounds
