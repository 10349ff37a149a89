#pragma once
// Three discs; a tap on one scores a point (kept in the save store), pops the disc with an eased
// bounce and plays a sound. Every ten points complete a level, and a popup says so. Above them a
// bell in the world rings (a sound from a file) when the finger finds it, and counts its rings.
#include <string>

#include "framework/boot/GameStart.h"

namespace discs {

inline constexpr const char* KEY_SCORE = "discs_score";
inline constexpr const char* KEY_RINGS = "discs_rings";
inline constexpr int POINTS_PER_LEVEL = 10;

// autoTap: a bot taps the discs and closes the popups (for a run without a player).
OVCore::GameStart TapDiscsGame(bool autoTap);

// "score S level L rings R", from the save store.
std::string Progress();

// The bell's sound as loaded: "<name>, <length> s", or "none".
std::string BellSound();

}  // namespace discs
