#pragma once
// The configuration assets behind the scene handler: which scenes make up a stage.
// Each can be built in code or read from a JSON resource (Runtime::LoadResource).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/gameplay/scenes/SceneReference.h"

namespace engine {
class Runtime;
}

namespace OVGameplay {

// Index into a list of `count` entries once the stage index has run past it: the last
// `loopedLevelbuffer` entries repeat for ever, in order. The buffer is kept within 1..count.
// Throws std::logic_error for an empty list (content error: nothing could be chosen).
int LoopedListIndex(int stageIndex, int count, int loopedLevelbuffer);

class SimpleSceneListData {
public:
    struct SceneData {
        std::string clientId;
        SceneReference scene;
    };
    std::vector<SceneData> levels;

    const SceneReference& GetScene(int stageIndex, int loopedLevelbuffer) const;
    const std::string& GetClientId(int stageIndex, int loopedLevelBuffer) const;
    int LoopedLevel(int stageIndex, int loopedLevelbuffer) const;
    // Scene name of the last entry with this client id; empty when none has it.
    std::string GetSceneNameFromClientID(const std::string& clientID) const;

    // {"levels": [{"clientId": "...", "scene": "SceneName"}, ...]}
    static std::shared_ptr<SimpleSceneListData> FromJson(const nlohmann::json& j);
    // nullptr and an error in the log when the resource is missing or malformed.
    static std::shared_ptr<SimpleSceneListData> Load(const engine::Runtime& runtime, const std::string& path);
};

// Difficulty labels per tier, and per stage row the tier of each level scene in placement order.
class StageDifficultyData {
public:
    struct LevelDifficulty {
        std::vector<int> difficulties;
    };
    std::vector<std::string> difficultyList{"Easy", "Easy medium", "Medium", "Medium Hard", "Hard"};
    std::vector<LevelDifficulty> levels;

    // {"difficultyList": [...], "levels": [{"difficulties": [0, 1, 2]}, ...]}
    static std::shared_ptr<StageDifficultyData> FromJson(const nlohmann::json& j);
    static std::shared_ptr<StageDifficultyData> Load(const engine::Runtime& runtime, const std::string& path);
};

// Used both as fixed per-stage scene lists and as difficulty tiers (entry index = tier).
class MultiSceneListData {
public:
    struct SceneData {
        std::string clientId;
        std::vector<SceneReference> scenes;
    };
    // Authoring data only; nothing reads these at run time.
    bool isDifficultyScaleData = false;
    StageDifficultyData stageDifficultyData;
    std::vector<SceneData> levels;

    const std::vector<SceneReference>& GetScenes(int stageIndex, int loopedLevelbuffer) const;
    const std::string& GetClientId(int stageIndex, int loopedLevelBuffer) const;
    int LoopedLevel(int stageIndex, int loopedLevelbuffer) const;

    // {"isDifficultyScaleData": false, "levels": [{"clientId": "...", "scenes": ["A", "B"]}, ...]}
    static std::shared_ptr<MultiSceneListData> FromJson(const nlohmann::json& j);
    static std::shared_ptr<MultiSceneListData> Load(const engine::Runtime& runtime, const std::string& path);
};

}  // namespace OVGameplay
