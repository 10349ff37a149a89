#include "content/levels/LevelScenes.h"

#include <algorithm>
#include <iterator>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/gameplay/scenes/SceneHandler.h"
#include "framework/gameplay/scenes/SceneRoot.h"
#include "game/flow/GameManager.h"

namespace content {
namespace {

// A level's file: read whole only when it is a regular file within the cap.
std::optional<std::string> ReadLevelFile(const std::filesystem::path& file) {
    engine::FileReadResult read = engine::ReadRegularFile(file, engine::file_caps::LEVEL);
    if (!read.ok) {
        engine::Log::Error("level refused: " + read.error);
        return std::nullopt;
    }
    return std::move(read.bytes);
}

LevelDressing& DressingSlot() {
    static LevelDressing dressing;
    return dressing;
}

}  // namespace

void SetLevelDressing(LevelDressing dressing) { DressingSlot() = std::move(dressing); }

void BuildLevelScene(engine::Runtime& runtime, const LevelDesc& level) {
    engine::SceneObject* rootObject = runtime.CreateObject(LEVEL_ROOT_NAME);
    auto* root = rootObject->AddComponent<OVGameplay::SceneRoot>();
    root->m_startPosition = level.start;
    root->m_endPosition = level.end;
    root->m_endPointForward = level.endForward;
    rootObject->AddComponent<LevelLook>()->m_theme = level.theme;
    if (!level.theme.empty())
        if (const LevelDressing& dress = DressingSlot()) dress(runtime, rootObject->GetTransform(), level);
    const auto& kinds = LevelObjectKinds();
    for (const LevelObjectDesc& desc : level.objects) {
        auto kind = kinds.find(desc.kind);
        if (kind == kinds.end()) {
            // Only reachable when a kind was parsed, then its builder replaced by nothing.
            engine::Log::Error("level '" + level.name + "': no builder for kind '" + desc.kind + "'");
            continue;
        }
        kind->second(runtime, rootObject->GetTransform(), desc);
    }
    // A playable level (one with a start marker) tells the game manager where its markers are. A level
    // put together from pieces has its start in the first piece and its finish in the last: each
    // piece with either tells what it has, the finish's end and stab target coming last.
    engine::Transform& rt = rootObject->GetTransform();
    engine::Transform* start = rt.Find("Start");
    engine::Transform* stab = rt.Find("StabTarget/StabPoint");
    if (!stab) stab = rt.Find("StabTarget");
    if (!start && !stab) return;
    engine::SceneObject* end = runtime.CreateObject("End", &rt);
    end->GetTransform().SetLocalPosition(level.end);
    auto* game = rootObject->AddComponent<GameRoot>();
    game->m_end = end;
    // The knife strikes the target's stab point (its top face) when it has one.
    if (stab) game->m_stabObject = &stab->Owner();
    if (start) {
        game->m_start = &start->Owner();
        const auto* handler = OVGameplay::SceneHandler::InstanceIfExists();
        game->m_title = !level.title.empty() ? level.title : StageTitle(handler ? handler->CurrentLoadingStage() : 0);
    }
}

std::string StageTitle(int stage) {
    // Two lists of co-prime lengths walked at once: a name comes back only after every pair was used.
    static const char* const FIRST[] = {"Crooked", "Humming", "Dusty",  "Rattling", "Sunny",   "Tangled", "Golden",
                                        "Rusty",   "Windy",   "Quiet",  "Busy",     "Shaky",   "Lucky"};
    static const char* const SECOND[] = {"Alley",   "Workshop", "Attic",  "Depot",  "Cellar",   "Market",
                                         "Harbour", "Garage",   "Pantry", "Stairs", "Corridor", "Yard"};
    const unsigned n = static_cast<unsigned>(std::max(stage, 0));
    constexpr unsigned A = std::size(FIRST), B = std::size(SECOND);
    return std::string(FIRST[n % A]) + " " + SECOND[(n + n / (A * B)) % B];
}

bool RegisterLevelScene(engine::Runtime& runtime, const std::string& text, const std::string& source) {
    std::optional<LevelDesc> level = ParseLevel(text, source);
    if (!level) return false;
    // The callback outlives this call, so it shares ownership of the description; const keeps one
    // build from altering what the next one reads.
    auto shared = std::make_shared<const LevelDesc>(std::move(*level));
    runtime.RegisterScene(shared->name, [shared](engine::Runtime& rt, engine::Scene&) { BuildLevelScene(rt, *shared); });
    return true;
}

std::vector<std::string> RegisterLevelScenes(engine::Runtime& runtime, const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // Anything but a folder is tried, so that a FIFO or a link to a device is named when refused.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (!entry.is_directory(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) engine::Log::Error("level folder '" + folder.string() + "' cannot be read: " + ec.message());
    std::sort(files.begin(), files.end());

    std::vector<std::string> names;
    for (const auto& file : files) {
        const std::optional<std::string> text = ReadLevelFile(file);
        if (!text) continue;
        std::optional<LevelDesc> level = ParseLevel(*text, file.string());
        if (!level) continue;
        if (std::find(names.begin(), names.end(), level->name) != names.end()) {
            engine::Log::Error("level '" + file.string() + "': scene name '" + level->name + "' is already taken");
            continue;
        }
        auto shared = std::make_shared<const LevelDesc>(std::move(*level));
        runtime.RegisterScene(shared->name, [shared](engine::Runtime& rt, engine::Scene&) { BuildLevelScene(rt, *shared); });
        names.push_back(shared->name);
    }
    return names;
}

std::vector<std::string> RegisterLevelScenes(engine::Runtime& runtime) {
    if (runtime.Options().contentDir.empty()) {
        engine::Log::Error("levels: the runtime has no content folder");
        return {};
    }
    return RegisterLevelScenes(runtime, runtime.Options().contentDir / LEVELS_FOLDER);
}

}  // namespace content
