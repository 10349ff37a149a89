/*
 * Gives callers of the hub one narrow way to the haptics manager, adding no state or checks of its
 * own, so the manager's support and switch rules decide whether a trigger has any effect.
 */
#pragma once
// The hub's haptics accessor: forwards to the haptics manager.
#include "framework/core/ServiceHub.h"
#include "framework/haptics/HapticsManager.h"

namespace OVCore {

class ServiceHub::HapticsAccess {
public:
    using HapticType = OVHaptics::Haptics::HapticType;

    // The manager must not be null, because the forwarding calls dereference it directly.
    explicit HapticsAccess(OVHaptics::Haptics::HapticsManager* hapticsManager) : m_hapticsManager(hapticsManager) {}
    OVHaptics::Haptics::HapticsManager* GetHapticsManager() const { return m_hapticsManager; }

    void Trigger(HapticType hapticType) { m_hapticsManager->Trigger(hapticType); }
    void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType, bool useRealTime) {
        m_hapticsManager->TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime);
    }
    bool GetSupported() const { return m_hapticsManager->Supported(); }
    bool GetEnabled() const { return m_hapticsManager->Enabled(); }
    void SetEnabled(bool enabled) { m_hapticsManager->SetEnabled(enabled); }

private:
    // Not owned: the manager has to outlive its use through this accessor.
    OVHaptics::Haptics::HapticsManager* m_hapticsManager = nullptr;
};

}  // namespace OVCore
