#pragma once
// The core framework's component base. PopUps and the UI animator derive from it; the game makes no
// web-image requests, so there is nothing for it to cancel on destruction yet.
#include "engine/core/Component.h"

namespace OVCore {

class BaseBehaviour : public engine::Component {};

}  // namespace OVCore
