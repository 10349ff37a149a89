/*
 * Keeps the counters in a map as the working copy and mirrors each change to the preference store.
 * Reads use the map alone. Add, OverrideValue and Purchase look the id up through Entry, which
 * throws for an unregistered one, and then hand the new value to Store, which writes the
 * preference, the map and the event in that order. Only RegisterResource brings a new id into the
 * map, so it has to run before that id is read or changed.
 */
#include "framework/gameplay/progression/ResourcesManager.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/core/Saturating.h"
#include "framework/gameplay/progression/PreferenceStoreExtension.h"

namespace OVGameplay {

void ResourcesManager::RegisterResource(const std::string& resourceId) {
    const int64_t value = PreferenceStoreExtension::GetLong(PREFS_RESOURCE + resourceId, 0);
    m_resourcesValues[resourceId] = value;
    SendResourceValueChanged(resourceId, value);
}

const int64_t& ResourcesManager::Entry(std::string_view resourceId) const {
    auto it = m_resourcesValues.find(resourceId);
    if (it == m_resourcesValues.end())
        throw std::out_of_range("ResourcesManager: resource '" + std::string(resourceId) + "' was never registered");
    return it->second;
}

int64_t ResourcesManager::GetResource(std::string_view resourceId) const { return Entry(resourceId); }

void ResourcesManager::Add(const std::string& resourceId, int64_t value) {
    // Copied rather than held as a reference: Entry returns the map's own element, which Store
    // overwrites.
    const int64_t current = Entry(resourceId);
    bool held = false;
    const int64_t sum = OVCore::Math::SaturatingAdd(current, value, &held);
    // The insert runs only when the sum was held, and its second is true only for an id new to the
    // set, so later overflows of that resource are held without a log line.
    if (held && m_limitReported.insert(resourceId).second)
        engine::Log::Warning("ResourcesManager: adding " + std::to_string(value) + " to '" + resourceId + "' (" +
                                 std::to_string(current) + ") passes the 64-bit limit; it stays at " + std::to_string(sum),
                             &Owner());
    Store(resourceId, sum);
}

void ResourcesManager::OverrideValue(const std::string& resourceId, int64_t newValue) {
    // Called for its throw alone: without it the operator[] in Store would create an entry for an
    // unregistered id.
    Entry(resourceId);
    Store(resourceId, newValue);
}

bool ResourcesManager::Purchase(const std::string& resourceId, int64_t cost) {
    const int64_t current = Entry(resourceId);
    // Subtracting a negative cost would raise the counter: 10 at a cost of -5 would become 15.
    if (cost < 0) {
        engine::Log::Error("ResourcesManager: buying '" + resourceId + "' with the negative cost " + std::to_string(cost) +
                               " is refused",
                           &Owner());
        return false;
    }
    if (current < cost) return false;
    Store(resourceId, current - cost);
    return true;
}

bool ResourcesManager::CanAfford(std::string_view resourceId, int64_t cost) const {
    return GetResource(resourceId) >= cost;
}

void ResourcesManager::Store(const std::string& resourceId, int64_t value) {
    PreferenceStoreExtension::SetLong(PREFS_RESOURCE + resourceId, value);
    m_resourcesValues[resourceId] = value;
    SendResourceValueChanged(resourceId, value);
}

void ResourcesManager::SendResourceValueChanged(const std::string& resource, int64_t newValue) {
    if (ResourceValueChanged.HasHandlers()) ResourceValueChanged.Invoke(resource, newValue);
}

}  // namespace OVGameplay
