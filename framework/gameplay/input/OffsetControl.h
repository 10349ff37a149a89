#pragma once
// Reports a finger drag that began on a touch area, in screen widths times m_factor, to one
// registered controllable.
#include "framework/gameplay/input/Controllables.h"
#include "framework/gameplay/input/DragControl.h"

namespace OVGameplay {

class OffsetControl : public DragControl<OffsetControl, IOffsetControllable> {};

}  // namespace OVGameplay
