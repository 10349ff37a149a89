#pragma once
// Local stand-ins for the publisher services that are not specified further. They keep the start-up
// order and the hub's slots honest without any network, tracking or storage of their own.
#include "engine/core/Component.h"

namespace OVCore {

// Relays application events to the publisher services; here it only counts what it was told.
class AppDelegateLoudspeaker {
public:
    void Initialise() { ++m_initialisations; }
    int Initialisations() const { return m_initialisations; }

private:
    int m_initialisations = 0;
};

class DeviceSettingsManager : public engine::Component {};

class LocalPushNotification {
public:
    void Initialise() { m_initialised = true; }
    void DoOnApplicationPause(bool /*pause*/) {}
    bool Initialised() const { return m_initialised; }

private:
    bool m_initialised = false;
};

class NetworkSettingsManager {
public:
    void Initialise() {}
    // No network here: always reported as offline.
    bool IsConnected() const { return false; }
};

}  // namespace OVCore
