#pragma once
// The hub's haptics accessor: forwards to the haptics manager.
#include "framework/core/ServiceHub.h"

namespace OVCore {

class ServiceHub::HapticsAccess {
public:
    explicit HapticsAccess(OVHaptics::Haptics::HapticsManager* hapticsManager) : m_hapticsManager(hapticsManager) {}
    OVHaptics::Haptics::HapticsManager* GetHapticsManager() const { return m_hapticsManager; }

private:
    OVHaptics::Haptics::HapticsManager* m_hapticsManager = nullptr;
};

}  // namespace OVCore
