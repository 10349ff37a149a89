#pragma once
// What the crash child writes in its i-th save, and the check that a store holds one whole save.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/SaveDataManager.h"

namespace testsupport {

// Deterministic text of a size that varies with i, so saves span a varying number of pages;
// not very compressible, with non-ASCII characters.
inline std::string CrashFiller(int i, int salt) {
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u + static_cast<uint32_t>(salt) * 40503u + 1u;
    size_t size = 500 + (static_cast<size_t>(i) * 7919u + static_cast<size_t>(salt)) % 20000;
    std::string s;
    s.reserve(size + 8);
    while (s.size() < size) {
        x = x * 1664525u + 1013904223u;
        uint32_t r = x >> 24;
        if (r < 8)
            s += "\xC3\xA9";
        else
            s += static_cast<char>(' ' + r % 94);
    }
    return s;
}

inline void WriteCrashSave(OVCore::SaveData::SaveDataManager& store, int i) {
    store.SetInt("progress_manager_level", i);
    store.SetLong("simple_bank_money", int64_t{i} * 1000003);
    std::vector<std::string> items;
    for (int k = 0; k < i % 17; ++k) items.push_back("item" + std::to_string(i) + "_" + std::to_string(k));
    store.SetList("unlocked_items", items);
    store.SetString("current_cosmetic", CrashFiller(i, 1));
    store.SetInt("total_number_of_plays", i);
    store.SetBool("SFX_ENABLED", i % 2 == 1);
    store.SetString("vendor_id", "v" + std::to_string(i) + CrashFiller(i, 2));
}

// The save number the store holds, or -1 (with the reason) when its buckets do not all hold the same
// whole save. 0 is a store that has never been saved.
inline int ReadCrashSave(const OVCore::SaveData::SaveDataManager& store, std::string& why) {
    int i = store.GetInt("progress_manager_level", 0);
    if (i == 0) return store.GetInt("total_number_of_plays", 0) == 0 ? 0 : (why = "half a first save", -1);
    auto fail = [&](const std::string& what) {
        why = "save " + std::to_string(i) + ": " + what;
        return -1;
    };
    if (store.GetLong("simple_bank_money", -1) != int64_t{i} * 1000003) return fail("simple_bank_money");
    auto items = store.GetList<std::string>("unlocked_items", {});
    if (items.size() != static_cast<size_t>(i % 17)) return fail("unlocked_items");
    if (!items.empty() && items.back() != "item" + std::to_string(i) + "_" + std::to_string(i % 17 - 1))
        return fail("unlocked_items text");
    if (store.GetString("current_cosmetic", "") != CrashFiller(i, 1)) return fail("current_cosmetic");
    if (store.GetInt("total_number_of_plays", -1) != i) return fail("total_number_of_plays (another bucket)");
    if (store.GetBool("SFX_ENABLED", i % 2 == 0) != (i % 2 == 1)) return fail("SFX_ENABLED");
    if (store.GetString("vendor_id", "") != "v" + std::to_string(i) + CrashFiller(i, 2)) return fail("vendor_id");
    return i;
}

}  // namespace testsupport
