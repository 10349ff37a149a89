/*
 * Creates the hub's haptics accessor once; later calls keep the first one and ignore their
 * argument.
 */
#include "framework/haptics/HapticsAccess.h"

namespace OVCore {

void ServiceHub::InitialiseHapticsServiceHub(OVHaptics::Haptics::HapticsManager* hapticsManager) {
    Beside<HapticsAccess>& access = Instance().m_hapticsAccess;
    if (!access) access = {new HapticsAccess(hapticsManager), [](HapticsAccess* a) { delete a; }};
}

}  // namespace OVCore
