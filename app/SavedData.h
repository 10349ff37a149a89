#pragma once
// What the save and prefs commands share: the store opened as the game sees it, the types of the
// keys the game reads, and the checks that keep a tool from printing or storing what the game
// would not read.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/SaveDataManager.h"
#include "game/flow/ProjectSaveDataInterface.h"

namespace app {

enum class ValueType { Int, Long, Float, Bool, String, List };

// --type NAME; a usage error for anything else.
ValueType ParseType(const std::optional<std::string>& name);
const char* TypeName(ValueType type);

// A key the game reads with a fixed type (and, for integers, a range), without a sub key.
struct KeyRule {
    const char* key;
    ValueType type;
    int64_t min, max;
};
const KeyRule* RuleFor(const std::string& key);

// Why `value` stored under the rule's key is not what the game writes there; empty when it is.
std::string RuleProblem(const KeyRule& rule, const OVCore::Utils::JsonValue& value);

// The preference store of a data folder, with why it could not be opened when it could not.
struct OpenPrefs {
    OpenPrefs(const std::filesystem::path& dataDir, engine::PreferenceStore::Access access);

private:
    std::unique_ptr<engine::LogCapture> m_opening;  // first: holds what opening the store logs

public:
    engine::PreferenceStore prefs;
    std::string openError;
};

// The store as the game sees it: the framework's buckets and the game's.
struct OpenStore {
    OpenStore(const std::filesystem::path& dataDir, engine::PreferenceStore::Access access);
    OpenPrefs open;
    engine::PreferenceStore& prefs;
    ProjectSaveDataInterface delegate;
    OVCore::SaveData::SaveDataManager store;
};

// Reading creates nothing and needs no write access. A data folder that is a file, or a store file
// that is there and cannot be read, is an error with its reason; an empty file is an empty store.
void CheckReadable(const OpenPrefs& open, const std::filesystem::path& dataDir);

// A stored value shown in a message, cut short.
std::string ShownValue(const OVCore::Utils::JsonValue& value);

}  // namespace app
