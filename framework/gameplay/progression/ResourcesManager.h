#pragma once
// Named signed 64-bit counters, each kept as decimal text directly in the preference store under
// "Resource_" + id (beside the save buckets, not in them).
//
// - Registering an id again (a scene reload runs the game's registration again) keeps its value and
//   raises the change event again.
// - Reading, adding to or buying with an id that was never registered is a programming error:
//   std::out_of_range.
// - Sums stop at the 64-bit limits, with a warning the first time for each resource; a purchase
//   at a negative cost is refused with an error in the log (CanAfford only compares).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

namespace OVGameplay {

class ResourcesManager : public engine::SceneSingleton<ResourcesManager> {
public:
    using StringLongDelegate = engine::Event<const std::string&, int64_t>;

    static constexpr const char* PREFS_RESOURCE = "Resource_";

    static inline StringLongDelegate ResourceValueChanged;

    void RegisterResource(const std::string& resourceId);
    bool IsRegistered(std::string_view resourceId) const { return m_resourcesValues.find(resourceId) != m_resourcesValues.end(); }
    int64_t GetResource(std::string_view resourceId) const;
    void Add(const std::string& resourceId, int64_t value);
    void OverrideValue(const std::string& resourceId, int64_t newValue);
    bool Purchase(const std::string& resourceId, int64_t cost);
    bool CanAfford(std::string_view resourceId, int64_t cost) const;

    static void SendResourceValueChanged(const std::string& resource, int64_t newValue);

private:
    const int64_t& Entry(std::string_view resourceId) const;
    void Store(const std::string& resourceId, int64_t value);

    std::map<std::string, int64_t, std::less<>> m_resourcesValues;
    std::set<std::string, std::less<>> m_limitReported;  // resources whose sum was held at a limit
};

}  // namespace OVGameplay
