/*
 * Loads the scenes of each stage additively, tracks where the next stage begins, and unloads
 * stages again. LoadStage files every requested scene name under its stage index, then picks
 * scenes by the loader mode that LoadSettings chose. Roots report back through RegisterRoot, which
 * files them under the stage requested last and moves the next position to the root's end. A
 * stage's roots should therefore register before the next stage is requested. UnloadStage uses
 * both records, names and roots, to take a stage down. Completion callbacks run from routines, one
 * frame after the request.
 */
#include "framework/gameplay/scenes/SceneHandler.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "framework/gameplay/scenes/SceneHelper.h"
#include "framework/gameplay/scenes/SceneRoot.h"

namespace OVGameplay {
namespace {

// The callback is taken by value so that it lives in the coroutine's own frame across the wait; a
// reference to the caller's object could dangle by then. An empty callback is allowed.
engine::Routine CallNextFrame(SceneHandler::Action callback) {
    co_await engine::NextFrame{};
    if (callback) callback();
}

// Turns an unset asset into an exception that names the field. LoadStage catches and logs it,
// while GetStageClientId and LoadStageByClientID let it reach their caller. The reference stays
// valid only while something still holds the asset.
template <class T>
const T& Required(const std::shared_ptr<const T>& asset, const char* field) {
    if (!asset) throw std::logic_error(std::string("SceneHandler: ") + field + " is not set for the load type in use");
    return *asset;
}

// The match is exact, including case, and out is left untouched when no name fits.
bool ParseLoadType(const std::string& name, SceneHandler::LoadType& out) {
    using LT = SceneHandler::LoadType;
    static const std::pair<const char*, LT> NAMES[] = {
        {"SIMPLE_SCENE", LT::SIMPLE_SCENE},
        {"MULTI_SCENE", LT::MULTI_SCENE},
        {"MULTI_SCENE_DIFFICULTY_SCALE", LT::MULTI_SCENE_DIFFICULTY_SCALE},
        {"MULTI_SCENE_DIFFICULTY_AUTOSCALE", LT::MULTI_SCENE_DIFFICULTY_AUTOSCALE},
    };
    for (auto& [n, t] : NAMES)
        if (name == n) {
            out = t;
            return true;
        }
    return false;
}

// Stage plus fudge in unsigned arithmetic: it wraps instead of overflowing, and every seed that did
// not overflow stays what it was.
uint32_t DifficultySeed(int stageIndex, int32_t fudge) { return static_cast<uint32_t>(stageIndex) + static_cast<uint32_t>(fudge); }

// The settings' values: a bad one keeps the field as it was, with one line naming file and key.
constexpr engine::NumberRange INT32_RANGE{-2147483648.0, 2147483647.0};
constexpr engine::NumberRange OFFSET_RANGE{-10000.0, 10000.0};

// Starts from the current name, so a settings file without the key yields the same scene again.
SceneReference ReadScene(const nlohmann::json& j, const char* key, const SceneReference& current,
                         const std::string& path) {
    std::string name = current.GetName();
    engine::ReadField(j, key, name, path);
    return SceneReference(name);
}

}  // namespace

// Covers lists that were assigned before Init; LoadSettings makes the same reduction for lists it
// reads itself.
void SceneHandler::Init() { ReduceLoopBuffer(); }

void SceneHandler::SetLoopedLevelBuffer(int32_t buffer) {
    // Applies the fixed limits only. The length of the active list is a separate bound, applied by
    // ReduceLoopBuffer.
    m_loopedLevelbuffer = std::clamp(buffer, MIN_LOOPED_LEVEL_BUFFER, MAX_LOOPED_LEVEL_BUFFER);
}

// Both difficulty modes count the override list, as MULTI_SCENE does. A missing list gives -1,
// which keeps it apart from a list that is present but empty, 0.
int SceneHandler::ActiveListCount() const {
    if (m_loader == LoadType::SIMPLE_SCENE) return m_simple ? static_cast<int>(m_simple->levels.size()) : -1;
    return m_multiOverrideList ? static_cast<int>(m_multiOverrideList->levels.size()) : -1;
}

void SceneHandler::ReduceLoopBuffer() {
    const int count = ActiveListCount();
    if (count < 0) return;  // no list yet: the lookups report it when a stage is loaded
    // Only ever lowers the buffer: 10 with a list of 4 becomes 4, while 3 stays 3. A longer list
    // set later does not bring the old value back.
    m_loopedLevelbuffer = std::min(m_loopedLevelbuffer, count);
}

bool SceneHandler::LoadSettings(const engine::Runtime& runtime, const std::string& path) {
    std::string bytes;
    if (!runtime.LoadResource(path, bytes)) {
        engine::Log::Error("scene handler settings '" + path + "' not found");
        return false;
    }
    try {
        std::string error;
        const std::optional<nlohmann::json> parsed = engine::ParseJsonText(bytes, error);
        if (!parsed) throw std::invalid_argument(error);
        const nlohmann::json& j = *parsed;
        // Everything is read into locals first and copied to the fields further down, so a throw
        // from the loader or asset checks changes nothing.
        LoadType loader = m_loader;
        if (!j.is_object()) throw std::invalid_argument("not a JSON object");
        std::string loaderName;
        // An absent or empty loader name keeps the current mode; only a non-empty name that
        // matches no mode fails the load.
        if (engine::ReadField(j, "loader", loaderName, path) && !loaderName.empty() && !ParseLoadType(loaderName, loader))
            throw std::invalid_argument("unknown loader '" + loaderName + "'");
        // Assets first, so a broken reference leaves every field as it was.
        auto simple = m_simple;
        auto overrideList = m_multiOverrideList;
        auto difficultyList = m_multiDifficultyList;
        auto difficultyData = m_difficultyData;
        // A missing key or an empty path keeps the asset already held; a path that cannot be read
        // throws and ends the whole load. The last parameter is the asset's load function and
        // hides the LoadType local of the same name.
        auto loadAsset = [&](const char* key, auto& target, auto loader) {
            std::string assetPath;
            if (!engine::ReadField(j, key, assetPath, path) || assetPath.empty()) return;
            auto asset = loader(runtime, assetPath);
            if (!asset) throw std::invalid_argument(std::string("asset of '") + key + "' could not be read");
            target = std::move(asset);
        };
        loadAsset("simple", simple, &SimpleSceneListData::Load);
        loadAsset("multiOverrideList", overrideList, &MultiSceneListData::Load);
        loadAsset("multiDifficultyList", difficultyList, &MultiSceneListData::Load);
        loadAsset("difficultyData", difficultyData, &StageDifficultyData::Load);

        glm::vec3 offset = m_sceneStartOffset;
        engine::ReadField(j, "sceneStartOffset", offset, OFFSET_RANGE, path);
        int fudge = m_randomSeedFudge;
        engine::ReadField(j, "randomSeedFudge", fudge, INT32_RANGE, path);
        int buffer = m_loopedLevelbuffer;
        // Remembered so that a file without the key leaves the buffer alone, rather than putting
        // the kept value through the fixed limits again.
        const bool hasBuffer = j.contains("loopedLevelbuffer");
        engine::ReadField(j, "loopedLevelbuffer", buffer, INT32_RANGE, path);
        bool orientation = m_useOrientation;
        engine::ReadField(j, "useOrientation", orientation, path);
        m_loader = loader;
        m_sceneStartOffset = offset;
        m_randomSeedFudge = fudge;
        if (hasBuffer) SetLoopedLevelBuffer(buffer);
        m_useOrientation = orientation;
        m_startScene = ReadScene(j, "startScene", m_startScene, path);
        m_inbetweenScene = ReadScene(j, "inbetweenScene", m_inbetweenScene, path);
        m_finalScene = ReadScene(j, "finalScene", m_finalScene, path);
        m_simple = simple;
        m_multiOverrideList = overrideList;
        m_multiDifficultyList = difficultyList;
        m_difficultyData = difficultyData;
    } catch (const std::exception& e) {
        engine::Log::Error("scene handler settings '" + path + "' are malformed: " + e.what());
        return false;
    }
    // Has to follow the assignments, because the new mode decides which list is counted. A buffer
    // of 8 read together with an active list of 5 levels ends as 5, if the fixed limits let the 8
    // through.
    ReduceLoopBuffer();
    return true;
}

// ------------------------------------------------------------ loading

void SceneHandler::LoadScene(const SceneReference& scene, int scenarioIndex) {
    // A reference that does not exist is neither recorded nor requested, so a stage simply goes
    // without that start, in-between or final scene.
    if (scene.Exists()) LoadScene(scene.GetName(), scenarioIndex);
}

void SceneHandler::LoadScene(const std::string& sceneName, int scenarioIndex) {
    // Recorded even when it cannot load, so the stage's request list stays complete.
    m_loadedSceneNames[scenarioIndex].push_back(sceneName);
    // Additive loading keeps the scenes already present, which a stage made of several scenes
    // depends on. A failure is logged and the rest of the stage carries on.
    if (!SceneHelper::LoadSceneByName(sceneName, engine::LoadSceneMode::Additive))
        engine::Log::Error("SceneHandler: scene '" + sceneName + "' cannot be loaded", &Owner());
}

void SceneHandler::LoadStage(int stageIndex, Action stageLoaded, bool resetPosition) {
    // Set before any scene is requested, because RegisterRoot reads it to decide which stage a
    // root belongs to.
    m_currentLoadingStage = stageIndex;
    // Starts the count afresh, so loading the same index again does not add to the earlier total.
    m_stageSizes[stageIndex] = 0;
    if (resetPosition) {
        m_nextRootPosition = glm::vec3(0.f);
        m_lastStageStartPosition = glm::vec3(0.f);
    } else {
        m_lastStageStartPosition = m_nextRootPosition;
    }
    // With an offset of 2 along z, a reset stage starts at 0 and its next root position is 2.
    // Without a reset and with the next position at 50, the start is recorded as 50 and the next
    // position becomes 52.
    m_nextRootPosition = m_lastStageStartPosition + m_sceneStartOffset;

    LoadScene(m_startScene, stageIndex);
    // A stage whose scenes cannot be chosen (a broken list, an index no list has) is reported and
    // loads without them; the caller still hears that loading has settled, so the game goes on.
    try {
        // Caught just below, so a negative index is logged and the callback still runs.
        // UnloadRoutine also reads -1 as every stage, so it could not name a single one.
        if (stageIndex < 0) throw std::out_of_range("a stage index is never negative");
        // In both difficulty modes an override list of 5 serves stages 0 to 4, and stage 5 is the
        // first to be picked by difficulty.
        switch (m_loader) {
            case LoadType::SIMPLE_SCENE:
                LoadScene(Required(m_simple, "m_simple").GetScene(stageIndex, m_loopedLevelbuffer), stageIndex);
                break;
            case LoadType::MULTI_SCENE:
                GenerateMulti(stageIndex);
                break;
            case LoadType::MULTI_SCENE_DIFFICULTY_SCALE:
            case LoadType::MULTI_SCENE_DIFFICULTY_AUTOSCALE:
                // The override lists come first; the scaled picks take over once they run out.
                if (stageIndex < static_cast<int>(Required(m_multiOverrideList, "m_multiOverrideList").levels.size()))
                    GenerateMulti(stageIndex);
                else if (m_loader == LoadType::MULTI_SCENE_DIFFICULTY_SCALE)
                    GenerateDifficultyScale(stageIndex);
                else
                    GenerateDifficultyAutoScale(stageIndex);
                break;
        }
    } catch (const std::exception& e) {
        engine::Log::Error("SceneHandler: the scenes of stage " + std::to_string(stageIndex) + " cannot be chosen: " + e.what(),
                           &Owner());
    }
    // Outside the try block, so the final scene is requested even when choosing the others failed.
    LoadScene(m_finalScene, stageIndex);

    StartRoutine(CallNextFrame(std::move(stageLoaded)));
}

// Puts the in-between scene between neighbours only, never first or last. Entries A, B, C load as
// A, in-between, B, in-between, C, and the stage size is 3 because in-between scenes are not
// counted.
void SceneHandler::GenerateMulti(int stageIndex) {
    const auto& scenes = Required(m_multiOverrideList, "m_multiOverrideList").GetScenes(stageIndex, m_loopedLevelbuffer);
    for (size_t k = 0; k < scenes.size(); ++k) {
        if (k > 0) LoadScene(m_inbetweenScene, stageIndex);
        LoadScene(scenes[k], stageIndex);
        // Counted per entry, whether or not the entry names a scene.
        m_stageSizes[stageIndex] += 1;
    }
}

void SceneHandler::GenerateDifficultyScale(int stageIndex) {
    const auto& rows = Required(m_difficultyData, "m_difficultyData").levels;
    const auto& tiers = Required(m_multiDifficultyList, "m_multiDifficultyList").levels;
    if (rows.empty()) throw std::logic_error("SceneHandler: m_difficultyData has no rows");
    // Seeding from the stage index makes the picks repeatable: stage 7 with a fudge of 3 seeds 10
    // each time, and gives the same scenes while the lists stay the same. The generator is shared,
    // so later draws elsewhere continue from this seed.
    engine::Random::InitState(DifficultySeed(stageIndex, m_randomSeedFudge));
    // Stages past the last row reuse it: with 10 rows, stage 25 reads row 9.
    const int row = std::clamp(stageIndex, 0, static_cast<int>(rows.size()) - 1);
    for (int tier : rows[static_cast<size_t>(row)].difficulties) {
        // Each number in the row is an index into the tiers. A tier that does not exist, including
        // a negative one, makes at throw; LoadStage logs it, and scenes already requested for the
        // stage stay requested.
        const auto& pool = tiers.at(static_cast<size_t>(tier)).scenes;
        // The upper bound is exclusive, so every scene in the pool can be drawn. For an empty
        // pool, the at below throws.
        const int d = engine::Random::Range(0, static_cast<int>(pool.size()));
        LoadScene(pool.at(static_cast<size_t>(d)), stageIndex);
    }
}

void SceneHandler::GenerateDifficultyAutoScale(int stageIndex) {
    const auto& tiers = Required(m_multiDifficultyList, "m_multiDifficultyList").levels;
    if (tiers.empty()) throw std::logic_error("SceneHandler: m_multiDifficultyList has no tiers");
    m_difficultyArray = {0};
    engine::Random::InitState(DifficultySeed(stageIndex, m_randomSeedFudge));
    for (size_t k = 0; k < m_difficultyArray.size(); ++k) {
        const int v = m_difficultyArray[k];
        // Walks down from the top tier to the first index not above v, which limits v to the tiers
        // there are. With 3 tiers, v = 5 gives 2, v = 1 gives 1 and a negative v gives 0.
        int j = static_cast<int>(tiers.size()) - 1;
        while (j > 0 && j > v) --j;
        const auto& pool = tiers[static_cast<size_t>(j)].scenes;
        // The last scene of a pool is never drawn here; a pool of one gives its only scene.
        const int d = engine::Random::Range(0, static_cast<int>(pool.size()) - 1);
        if (k > 0) LoadScene(m_inbetweenScene, stageIndex);
        LoadScene(pool.at(static_cast<size_t>(d)), stageIndex);
        // Counts drawn scenes only, as GenerateMulti does; the in-between scene adds nothing.
        m_stageSizes[stageIndex] += 1;
    }
}

// Loads one named scene under the given stage index, without the start and final scenes or the
// start offset that LoadStage adds. m_stageSizes is not changed here.
void SceneHandler::LoadSceneByName(int scenarioIndex, const std::string& sceneName, Action sceneLoaded,
                                   bool resetPosition, bool keepSamePos) {
    m_currentLoadingStage = scenarioIndex;
    // keepSamePos wins over resetPosition. With the last start at 50 and the next position at 90,
    // it puts the next position back to 50, so the scene takes the place of the last stage; with
    // neither flag set, the start moves on to 90.
    if (keepSamePos) {
        m_nextRootPosition = m_lastStageStartPosition;
    } else if (resetPosition) {
        m_nextRootPosition = glm::vec3(0.f);
        m_lastStageStartPosition = glm::vec3(0.f);
    } else {
        m_lastStageStartPosition = m_nextRootPosition;
    }
    LoadScene(sceneName, scenarioIndex);
    StartRoutine(CallNextFrame(std::move(sceneLoaded)));
}

// When the mode is wrong or the ID is unknown, this logs and returns without running sceneLoaded,
// so a caller must not rely on the callback to learn of a failure.
void SceneHandler::LoadStageByClientID(int scenarioIndex, const std::string& clientID, Action sceneLoaded,
                                       bool resetPosition, bool keepSamePos) {
    if (m_loader != LoadType::SIMPLE_SCENE) {
        engine::Log::Error("LoadSceneByClientID currently only works with SIMPLE_SCENE", &Owner());
        return;
    }
    const std::string name = Required(m_simple, "m_simple").GetSceneNameFromClientID(clientID);
    if (name.empty()) {
        engine::Log::Error("No stage could be found with clientID of:" + clientID, &Owner());
        return;
    }
    LoadSceneByName(scenarioIndex, name, std::move(sceneLoaded), resetPosition, keepSamePos);
}

// ------------------------------------------------------------ roots and queries

void SceneHandler::RegisterRoot(SceneRoot& newSceneRoot) {
    const glm::vec3 forward = newSceneRoot.EndPointForward();
    // A zero direction has no heading; keep the previous one rather than poison it with NaN.
    if (glm::length(forward) > 1e-6f) m_nextRootForward = glm::normalize(forward);
    // The end point is added to the root's position, then the gap between stages. A root at 100
    // with its end point at 40 and an offset of 2 puts the next position at 142. When several
    // roots register, the last one decides.
    m_nextRootPosition = newSceneRoot.GetTransform().Position() + newSceneRoot.EndPoint() + m_sceneStartOffset;
    m_loadedSceneRoots[m_currentLoadingStage].emplace_back(&newSceneRoot);
}

// Returns nullopt in both difficulty modes. In the other two, an unset list throws
// std::logic_error to the caller.
std::optional<std::string> SceneHandler::GetStageClientId(int stageIndex) const {
    switch (m_loader) {
        case LoadType::SIMPLE_SCENE:
            return Required(m_simple, "m_simple").GetClientId(stageIndex, m_loopedLevelbuffer);
        case LoadType::MULTI_SCENE:
            return Required(m_multiOverrideList, "m_multiOverrideList").GetClientId(stageIndex, m_loopedLevelbuffer);
        default:
            return std::nullopt;
    }
}

const std::vector<engine::Ref<SceneRoot>>& SceneHandler::GetAllRootsForStage(int stageIndex) const {
    // Throws std::out_of_range for a stage with no registered root. The reference dies when the
    // stage is unloaded, as UnloadRoutine erases the entry.
    return m_loadedSceneRoots.at(stageIndex);
}

// Throws std::out_of_range for an index that has no recorded size. Unloading does not erase sizes,
// so the count can still be read afterwards.
int SceneHandler::GetScenarioSize(int index) const { return m_stageSizes.at(index); }

// ------------------------------------------------------------ unloading

void SceneHandler::UnloadStage(int index, Action callback) { StartRoutine(UnloadRoutine(index, std::move(callback))); }

// An index of -1 unloads every stage. The callback is held by value, as in CallNextFrame, because
// it is used after the wait.
engine::Routine SceneHandler::UnloadRoutine(int index, Action callback) {
    if (index == -1) {
        // Walking the name map reaches every stage with a requested scene, even one whose roots
        // have not registered. Both maps are cleared only after the loop, since erasing entries
        // inside it would invalidate the iteration.
        for (auto& [stage, names] : m_loadedSceneNames) UnloadOneStage(stage);
        m_loadedSceneRoots.clear();
        m_loadedSceneNames.clear();
    } else {
        // An index with nothing loaded passes through harmlessly: the lookups find nothing, the
        // erases do nothing, and the callback still runs.
        UnloadOneStage(index);
        m_loadedSceneRoots.erase(index);
        m_loadedSceneNames.erase(index);
    }
    co_await engine::NextFrame{};
    if (callback) callback();
}

// Uses find rather than operator[], so an unknown index gains no entry and the name map does not
// change while UnloadRoutine is iterating over it. A root that is already gone yields null from
// its Ref and is skipped. The caller erases the records.
void SceneHandler::UnloadOneStage(int index) {
    if (auto roots = m_loadedSceneRoots.find(index); roots != m_loadedSceneRoots.end())
        for (auto& root : roots->second)
            if (SceneRoot* r = root.Get()) GetRuntime().Destroy(&r->Owner());
    // By name even when no root registered (yet): a stage left in the frame it was requested, or a
    // scene without a root, would otherwise stay loaded with nothing left that knows of it.
    if (auto names = m_loadedSceneNames.find(index); names != m_loadedSceneNames.end())
        for (const std::string& name : names->second) SceneHelper::UnloadScene(name);
}

}  // namespace OVGameplay
