/*
 * Passes each button query to the core accessor, fetched again on every call, so no input state is
 * kept here.
 */
#include "framework/gameplay/input/OVInput.h"

#include "framework/core/ServiceHub.h"

namespace OVGameplay {

bool OVInput::GetMouseButtonDown(int fingerIndex) { return OVCore::ServiceHub::Core().GetMouseButtonDown(fingerIndex); }
bool OVInput::GetMouseButton(int fingerIndex) { return OVCore::ServiceHub::Core().GetMouseButton(fingerIndex); }
bool OVInput::GetMouseButtonUp(int fingerIndex) { return OVCore::ServiceHub::Core().GetMouseButtonUp(fingerIndex); }

}  // namespace OVGameplay
