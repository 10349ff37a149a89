#pragma once
// Three discs; a tap on one scores a point (kept in the save store), pops the disc with an eased
// bounce and plays a sound. Every ten points complete a level, and a popup says so.
#include <string>

#include "framework/boot/GameStart.h"

namespace discs {

inline constexpr const char* KEY_SCORE = "discs_score";
inline constexpr int POINTS_PER_LEVEL = 10;

// autoTap: a bot taps the discs and closes the popups (for a run without a player).
OVCore::GameStart TapDiscsGame(bool autoTap);

// "score S level L", from the save store.
std::string Progress();

}  // namespace discs
