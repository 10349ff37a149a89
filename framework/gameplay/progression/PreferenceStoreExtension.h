#pragma once
// 64-bit integers and booleans in the plain preference store: integers as decimal text (with a
// leading '-' when negative), booleans as the integer 1 or 0. Without a preference store reads give
// the default and writes do nothing.
#include <cstdint>
#include <string_view>

namespace engine {
class PreferenceStore;
}

namespace OVGameplay {

class PreferenceStoreExtension {
public:
    // Empty or missing text gives defaultValue; text that is not a 64-bit decimal number gives 0.
    static int64_t GetLong(std::string_view key, int64_t defaultValue);
    static void SetLong(std::string_view key, int64_t value);
    // True exactly when the stored integer is 1.
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);

    // The store the save store writes through (so these entries are flushed with it), else the
    // current runtime's; null when there is neither.
    static engine::PreferenceStore* Store();
};

}  // namespace OVGameplay
