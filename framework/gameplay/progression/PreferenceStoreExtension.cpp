/*
 * Reads and writes typed values through whichever store is found at the time of the call. Nothing
 * is cached: each method asks Store again, so a save store that appears later is picked up, and
 * values written earlier to the runtime's store are not carried over.
 */
#include "framework/gameplay/progression/PreferenceStoreExtension.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/ServiceHub.h"
#include "framework/core/TextFormat.h"

namespace OVGameplay {

engine::PreferenceStore* PreferenceStoreExtension::Store() {
    if (OVCore::ServiceHub::HasCore())
        if (auto* saves = OVCore::ServiceHub::Core().GetSaveDataManager())
            if (engine::PreferenceStore* prefs = saves->GetPreferenceStore()) return prefs;
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->GetSystem<engine::PreferenceStore>() : nullptr;
}

int64_t PreferenceStoreExtension::GetLong(std::string_view key, int64_t defaultValue) {
    engine::PreferenceStore* prefs = Store();
    if (!prefs) return defaultValue;
    const std::string text = prefs->GetString(key);
    if (text.empty()) return defaultValue;
    // The default covers absent text only: with a default of 50, unreadable text still gives 0.
    return OVCore::TextFormat::ParseInt64(text).value_or(0);
}

void PreferenceStoreExtension::SetLong(std::string_view key, int64_t value) {
    if (engine::PreferenceStore* prefs = Store()) prefs->SetString(key, std::to_string(value));
}

bool PreferenceStoreExtension::GetBool(std::string_view key, bool defaultValue) {
    engine::PreferenceStore* prefs = Store();
    if (!prefs) return defaultValue;
    // The default goes in as 1 or 0 so that a missing key compares back to it; a stored 2 reads as
    // false.
    return prefs->GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PreferenceStoreExtension::SetBool(std::string_view key, bool value) {
    if (engine::PreferenceStore* prefs = Store()) prefs->SetInt(key, value ? 1 : 0);
}

}  // namespace OVGameplay
