#pragma once
// Chooses the scenes of a stage (a level) by its index, loads them additively in order, keeps
// per-stage bookkeeping and unloads stages. Each loaded scene's SceneRoot places itself at the end of
// the previous one and registers here, so a stage's pieces join into one track.
//
// A stage is: start scene, level scenes (with in-between scenes between them in the multi modes),
// final scene. Any of the references may be empty and is then skipped.
//
// Timing: loads take effect at the start of the next frame; LoadStage / LoadSceneByName call their
// callback one frame after the request, when every root has placed itself and registered. Unloads
// call theirs one frame after the request.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "framework/gameplay/scenes/SceneListData.h"
#include "framework/gameplay/scenes/SceneReference.h"
#include "framework/gameplay/scenes/SceneRoot.h"

namespace OVGameplay {

class SceneHandler : public engine::SceneSingleton<SceneHandler> {
public:
    enum class LoadType : int32_t {
        SIMPLE_SCENE = 0,                      // one scene per stage from m_simple
        MULTI_SCENE = 1,                       // a fixed scene list per stage from m_multiOverrideList
        MULTI_SCENE_DIFFICULTY_SCALE = 2,      // override lists, then seeded picks by tier rows
        MULTI_SCENE_DIFFICULTY_AUTOSCALE = 3,  // override lists, then seeded picks from an automatic row
    };
    using Action = std::function<void()>;

    static constexpr int32_t MIN_LOOPED_LEVEL_BUFFER = 1;
    static constexpr int32_t MAX_LOOPED_LEVEL_BUFFER = 99999;

    // --- configuration (set in the game scene before the handler's object is activated)
    LoadType m_loader = LoadType::SIMPLE_SCENE;
    glm::vec3 m_sceneStartOffset{0.f};  // gap after every placed scene and at each stage start
    int32_t m_randomSeedFudge = 0;      // added to the stage index to seed the random picks
    int32_t m_loopedLevelbuffer = 1;    // last list entries that repeat; reduced to the list length in Init
    bool m_useOrientation = false;      // turn each root to where the previous scene ended
    SceneReference m_startScene;
    SceneReference m_inbetweenScene;
    SceneReference m_finalScene;
    std::shared_ptr<const SimpleSceneListData> m_simple;
    std::shared_ptr<const MultiSceneListData> m_multiOverrideList;
    std::shared_ptr<const MultiSceneListData> m_multiDifficultyList;  // entry index = tier
    std::shared_ptr<const StageDifficultyData> m_difficultyData;

    // Authoring rule for the buffer: kept within 1..99999.
    void SetLoopedLevelBuffer(int32_t buffer);
    // Reads the configuration from a JSON resource (see content/Config/SceneHandler.json); list
    // assets are named by resource path. False, with an error in the log, when it cannot be read;
    // fields the file does not name keep their values.
    bool LoadSettings(const engine::Runtime& runtime, const std::string& path);

    // --- operations
    void LoadStage(int stageIndex, Action stageLoaded, bool resetPosition);
    void LoadSceneByName(int scenarioIndex, const std::string& sceneName, Action sceneLoaded, bool resetPosition,
                         bool keepSamePos);
    // SIMPLE_SCENE only; refusals are logged and change nothing (the callback is never called).
    void LoadStageByClientID(int scenarioIndex, const std::string& clientID, Action sceneLoaded, bool resetPosition,
                             bool keepSamePos);
    void UnloadStage(int index, Action callback);
    void UnloadAll(Action callback) { UnloadStage(-1, std::move(callback)); }

    // Client id of the (looped) list entry; none in the difficulty modes.
    std::optional<std::string> GetStageClientId(int stageIndex) const;
    // Both throw std::out_of_range for a stage that has no entry.
    const std::vector<engine::Ref<SceneRoot>>& GetAllRootsForStage(int stageIndex) const;
    int GetScenarioSize(int index) const;
    int GetLevelSize(int /*scenarioIndex*/) const { return 1; }

    // Called by each scene root once it has placed itself.
    void RegisterRoot(SceneRoot& newSceneRoot);

    const glm::vec3& OrientationForNextRoot() const { return m_nextRootForward; }
    const glm::vec3& PositionForNextRoot() const { return m_nextRootPosition; }
    const glm::vec3& LastStageStartlPosition() const { return m_lastStageStartPosition; }
    bool IsUsingOrientation() const { return m_useOrientation; }
    LoadType LoadingType() const { return m_loader; }

    // Bookkeeping, read-only.
    const std::map<int, std::vector<std::string>>& LoadedSceneNames() const { return m_loadedSceneNames; }
    const std::map<int, std::vector<engine::Ref<SceneRoot>>>& LoadedSceneRoots() const { return m_loadedSceneRoots; }
    const std::map<int, int>& StageSizes() const { return m_stageSizes; }
    const std::vector<int>& DifficultyArray() const { return m_difficultyArray; }
    int CurrentLoadingStage() const { return m_currentLoadingStage; }

protected:
    void Init() override;

private:
    void ReduceLoopBuffer();
    int ActiveListCount() const;
    void LoadScene(const SceneReference& scene, int scenarioIndex);
    void LoadScene(const std::string& sceneName, int scenarioIndex);
    void GenerateMulti(int stageIndex);
    void GenerateDifficultyScale(int stageIndex);
    void GenerateDifficultyAutoScale(int stageIndex);
    void UnloadOneStage(int index);
    engine::Routine UnloadRoutine(int index, Action callback);

    glm::vec3 m_nextRootForward{0.f, 0.f, 1.f};
    glm::vec3 m_nextRootPosition{0.f};
    glm::vec3 m_lastStageStartPosition{0.f};
    std::map<int, std::vector<std::string>> m_loadedSceneNames;
    std::map<int, std::vector<engine::Ref<SceneRoot>>> m_loadedSceneRoots;
    std::map<int, int> m_stageSizes;
    std::vector<int> m_difficultyArray;
    int32_t m_currentLoadingStage = 0;
};

}  // namespace OVGameplay
