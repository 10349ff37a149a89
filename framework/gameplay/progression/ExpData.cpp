/*
 * Turns a JSON experience table into a shared ExpData, all or nothing: the first bad row discards
 * the rows already read and gives null. Load only fetches the text and passes it to FromJsonText,
 * so both routes meet the same checks.
 */
#include "framework/gameplay/progression/ExpData.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace OVGameplay {

std::shared_ptr<ExpData> ExpData::FromJsonText(const std::string& text) {
    std::string error;
    // Without a parsed value, a null JSON value stands in and fails the is_object test below.
    const nlohmann::json j = engine::ParseJsonText(text, error).value_or(nlohmann::json());
    if (!j.is_object() || !j.contains("levelData") || !j["levelData"].is_array()) {
        engine::Log::Error("experience table: a \"levelData\" array is needed");
        return nullptr;
    }
    auto data = std::make_shared<ExpData>();
    for (const auto& row : j["levelData"]) {
        // The contains test must come first: operator[] on a const object requires the key to
        // exist.
        const bool ok = row.is_object() && row.contains("nextLevelXP") && row["nextLevelXP"].is_number_integer() &&
                        (!row.contains("reward") || row["reward"].is_number_integer());
        if (!ok) {
            engine::Log::Error("experience table: every level needs an integer \"nextLevelXP\" (and an integer \"reward\")");
            return nullptr;
        }
        // Read as 64 bits so that 3000000000 is refused below, not altered by the narrowing cast.
        const auto xp = row["nextLevelXP"].get<int64_t>();
        const auto reward = row.value("reward", int64_t{0});
        if (xp < INT32_MIN || xp > INT32_MAX || reward < INT32_MIN || reward > INT32_MAX) {
            engine::Log::Error("experience table: a value is outside the 32-bit range");
            return nullptr;
        }
        data->levelData.push_back({static_cast<int32_t>(xp), static_cast<int32_t>(reward)});
    }
    // An empty array also ends here, as a table without levels rather than null.
    return data;
}

std::shared_ptr<ExpData> ExpData::Load(const engine::Runtime& runtime, const std::string& path) {
    std::string text;
    if (!runtime.LoadResource(path, text)) {
        engine::Log::Error("experience table '" + path + "' not found");
        return nullptr;
    }
    return FromJsonText(text);
}

}  // namespace OVGameplay
