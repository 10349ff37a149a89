#pragma once
// The experience level table, a JSON configuration asset:
//   {"levelData": [{"nextLevelXP": 100, "reward": 10}, ...]}
// nextLevelXP is the XP needed to leave the level: a running total when XP is accumulative, the XP
// of that level alone otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace OVGameplay {

struct LevelData {
    int32_t nextLevelXP = 0;
    int32_t reward = 0;
};

struct ExpData {
    std::vector<LevelData> levelData;

    // Null, with an error in the log, when the text is not such a table.
    static std::shared_ptr<ExpData> FromJsonText(const std::string& text);
    // The asset at a resource path; null (and an error in the log) when missing or unreadable.
    static std::shared_ptr<ExpData> Load(const engine::Runtime& runtime, const std::string& path);
};

}  // namespace OVGameplay
