#pragma once
// The framework's UI kit under the short name the game's builders use.
#include "framework/ui/UiKit.h"

namespace content {
namespace kit = OVUserInterface::kit;
}  // namespace content
