/*
 * Turns JSON resources into scene lists and tier tables, and maps a stage index onto a list entry.
 * Each Load goes through LoadAsset, which reads the bytes, parses them and hands the document to
 * the type's FromJson; an exception raised there is logged and becomes nullptr. Scene names inside
 * the lists are read by the from_json for SceneReference. Lookups by stage go through
 * LoopedListIndex, so an index past the end of a non-empty list still finds an entry.
 */
#include "framework/gameplay/scenes/SceneListData.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

// Sits in the global namespace beside SceneReference so that the JSON library finds it by
// argument-dependent lookup. A number or an array makes value() throw, which LoadAsset reports as
// a malformed list.
void from_json(const nlohmann::json& j, SceneReference& reference) {
    if (j.is_null())
        reference.m_name.clear();
    else if (j.is_string())
        reference.m_name = j.get<std::string>();
    else
        reference.m_name = j.value("m_name", std::string());
    reference.OnAfterDeserialize();
}

void to_json(nlohmann::json& j, const SceneReference& reference) { j = reference.m_name; }

namespace OVGameplay {

int LoopedListIndex(int stageIndex, int count, int loopedLevelbuffer) {
    if (count <= 0) throw std::logic_error("scene list is empty: no scene can be chosen for a stage");
    // A negative index also leaves here unchanged; the callers' cast to size_t makes it huge, and
    // levels.at then throws std::out_of_range.
    if (stageIndex < count) return stageIndex;
    // With count 5 and buffer 2, stages 5, 6, 7 and 8 give 3, 4, 3 and 4: stage 8 is 5 - 2 + (8 -
    // 5) % 2 = 4. The lower bound of 1 keeps the modulo from dividing by zero.
    const int buffer = std::clamp(loopedLevelbuffer, 1, count);
    return count - buffer + (stageIndex - count) % buffer;
}

namespace {

template <class T>
std::shared_ptr<T> LoadAsset(const engine::Runtime& runtime, const std::string& path) {
    std::string bytes;
    if (!runtime.LoadResource(path, bytes)) {
        engine::Log::Error("scene list '" + path + "' not found");
        return nullptr;
    }
    try {
        std::string error;
        std::optional<nlohmann::json> j = engine::ParseJsonText(bytes, error);
        // Thrown so that a parse failure shares the log line and nullptr result of errors raised
        // inside FromJson.
        if (!j) throw std::invalid_argument(error);
        return T::FromJson(*j);
    } catch (const std::exception& e) {
        engine::Log::Error("scene list '" + path + "' is malformed: " + e.what());
        return nullptr;
    }
}

}  // namespace

// ------------------------------------------------------------ SimpleSceneListData

const SceneReference& SimpleSceneListData::GetScene(int stageIndex, int loopedLevelbuffer) const {
    return levels.at(static_cast<size_t>(LoopedLevel(stageIndex, loopedLevelbuffer))).scene;
}

const std::string& SimpleSceneListData::GetClientId(int stageIndex, int loopedLevelBuffer) const {
    return levels.at(static_cast<size_t>(LoopedLevel(stageIndex, loopedLevelBuffer))).clientId;
}

int SimpleSceneListData::LoopedLevel(int stageIndex, int loopedLevelbuffer) const {
    return LoopedListIndex(stageIndex, static_cast<int>(levels.size()), loopedLevelbuffer);
}

std::string SimpleSceneListData::GetSceneNameFromClientID(const std::string& clientID) const {
    std::string name;
    // There is no early exit: a later match overwrites an earlier one, even with an empty scene
    // name.
    for (const SceneData& entry : levels)
        if (entry.clientId == clientID) name = entry.scene.GetName();
    return name;
}

std::shared_ptr<SimpleSceneListData> SimpleSceneListData::FromJson(const nlohmann::json& j) {
    auto data = std::make_shared<SimpleSceneListData>();
    // The levels key is required and at() throws without it, while an entry may omit clientId or
    // scene and gets an empty one.
    for (const auto& entry : j.at("levels"))
        data->levels.push_back({entry.value("clientId", std::string()), entry.value("scene", SceneReference())});
    return data;
}

std::shared_ptr<SimpleSceneListData> SimpleSceneListData::Load(const engine::Runtime& runtime, const std::string& path) {
    return LoadAsset<SimpleSceneListData>(runtime, path);
}

// ------------------------------------------------------------ StageDifficultyData

std::shared_ptr<StageDifficultyData> StageDifficultyData::FromJson(const nlohmann::json& j) {
    auto data = std::make_shared<StageDifficultyData>();
    // Without the key the default labels stay; with it the whole list is replaced.
    if (j.contains("difficultyList")) data->difficultyList = j.at("difficultyList").get<std::vector<std::string>>();
    for (const auto& row : j.at("levels"))
        data->levels.push_back({row.at("difficulties").get<std::vector<int>>()});
    return data;
}

std::shared_ptr<StageDifficultyData> StageDifficultyData::Load(const engine::Runtime& runtime, const std::string& path) {
    return LoadAsset<StageDifficultyData>(runtime, path);
}

// ------------------------------------------------------------ MultiSceneListData

const std::vector<SceneReference>& MultiSceneListData::GetScenes(int stageIndex, int loopedLevelbuffer) const {
    return levels.at(static_cast<size_t>(LoopedLevel(stageIndex, loopedLevelbuffer))).scenes;
}

const std::string& MultiSceneListData::GetClientId(int stageIndex, int loopedLevelBuffer) const {
    return levels.at(static_cast<size_t>(LoopedLevel(stageIndex, loopedLevelBuffer))).clientId;
}

int MultiSceneListData::LoopedLevel(int stageIndex, int loopedLevelbuffer) const {
    return LoopedListIndex(stageIndex, static_cast<int>(levels.size()), loopedLevelbuffer);
}

std::shared_ptr<MultiSceneListData> MultiSceneListData::FromJson(const nlohmann::json& j) {
    auto data = std::make_shared<MultiSceneListData>();
    data->isDifficultyScaleData = j.value("isDifficultyScaleData", false);
    // A nested table follows the same rules as a separate one, so one without levels fails the
    // whole list.
    if (j.contains("stageDifficultyData")) data->stageDifficultyData = *StageDifficultyData::FromJson(j.at("stageDifficultyData"));
    for (const auto& entry : j.at("levels"))
        data->levels.push_back({entry.value("clientId", std::string()),
                                entry.value("scenes", std::vector<SceneReference>())});
    return data;
}

std::shared_ptr<MultiSceneListData> MultiSceneListData::Load(const engine::Runtime& runtime, const std::string& path) {
    return LoadAsset<MultiSceneListData>(runtime, path);
}

}  // namespace OVGameplay
