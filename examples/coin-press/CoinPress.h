#pragma once
// A press that makes coins; an upgrade, bought with them, makes each press worth more; and coins
// earned while away are paid through a popup when the player comes back. Everything it keeps
// (coins, the upgrade's level, when the player left) is the framework's services' own saved data.
#include <cstdint>
#include <string>

#include "framework/boot/GameStart.h"

namespace press {

// autoPlay: a bot presses, buys the upgrade when it can and collects earnings (a run without a player).
OVCore::GameStart CoinPressGame(bool autoPlay);

// The coins the bot collected from the offline-earnings popup in this run.
int64_t CollectedWhileAway();

// "coins C press P", from the services.
std::string Progress();

}  // namespace press
