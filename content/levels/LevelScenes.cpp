/*
 * Reads level descriptions from JSON and registers each as a scene that is built on demand.
 * ParseLevel checks the text and fills a LevelDesc, and registration stores that description in a
 * callback which later hands it to BuildLevelScene. There the root comes first, then every object
 * through the builder its kind names, and last the links to the start, end and stab objects, which
 * can only be found once the objects exist. Parser and scene builder share one kind table, so a
 * kind has to be registered before a level using it is parsed.
 */
#include "content/levels/LevelScenes.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/gameplay/scenes/SceneRoot.h"
#include "game/flow/GameManager.h"

namespace content {
namespace {

// A missing key is fine and yields the fallback, but a present key of the wrong shape throws,
// which ParseLevel turns into a log entry and a rejected level.
glm::vec3 ReadVec3(const nlohmann::json& j, const char* key, glm::vec3 fallback) {
    if (!j.contains(key)) return fallback;
    const nlohmann::json& v = j.at(key);
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        throw std::invalid_argument(std::string("'") + key + "' must be an array of three numbers");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// The lambda keeps the tag's pointer, not its text, so the tag must outlive the table, as a string
// constant does.
LevelObjectBuilder Plain(const char* tag = nullptr) {
    return [tag](engine::Runtime& rt, engine::Transform& root, const LevelObjectDesc& desc) {
        return MakeLevelObject(rt, root, desc, tag);
    };
}

// Being a local static, the table is created on first use, so a registration made during static
// initialisation finds the default kinds already there.
std::map<std::string, LevelObjectBuilder>& KindTable() {
    static std::map<std::string, LevelObjectBuilder> table{
        {"paper", Plain()},
        {"block", Plain()},
        {"end_trigger", Plain(END_OF_LEVEL_TAG)},
        {"stab_target", Plain()},
        {"track", Plain()},
        {"decor", Plain()},
        {"start_marker", Plain()},
    };
    return table;
}

// Keys the parser reads itself. A field added to ParseObject belongs here too, or it would also be
// copied into `extra`.
const char* const OBJECT_FIELDS[] = {"kind", "name", "position", "rotation", "scale", "size"};

LevelObjectDesc ParseObject(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("every object must be a JSON object");
    LevelObjectDesc desc;
    if (!j.contains("kind") || !j.at("kind").is_string()) throw std::invalid_argument("an object has no \"kind\"");
    desc.kind = j.at("kind").get<std::string>();
    if (!KindTable().count(desc.kind)) throw std::invalid_argument("unknown object kind '" + desc.kind + "'");
    desc.name = j.value("name", desc.kind);
    // Passing the field's own value as the fallback leaves the defaults in LevelObjectDesc as
    // their single source.
    desc.position = ReadVec3(j, "position", desc.position);
    desc.rotation = ReadVec3(j, "rotation", desc.rotation);
    desc.scale = ReadVec3(j, "scale", desc.scale);
    desc.size = ReadVec3(j, "size", desc.size);
    // Unlisted keys are kept rather than refused: "throwForce": 0.6 lands in `extra` under that
    // name, and so does a misspelt "postion", while the position silently keeps its default.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(OBJECT_FIELDS), std::end(OBJECT_FIELDS), it.key()) == std::end(OBJECT_FIELDS))
            desc.extra[it.key()] = it.value();
    return desc;
}

}  // namespace

// Position, rotation and scale are set as local values, so they are relative to the level root.
// The size only goes into LevelObjectData and does not affect the transform. A null tag leaves the
// object's tag untouched.
engine::SceneObject* MakeLevelObject(engine::Runtime& rt, engine::Transform& root, const LevelObjectDesc& desc,
                                     const char* tag) {
    engine::SceneObject* o = rt.CreateObject(desc.name, &root);
    if (tag) o->SetTag(tag);
    engine::Transform& t = o->GetTransform();
    t.SetLocalPosition(desc.position);
    t.SetLocalEulerAngles(desc.rotation);
    t.SetLocalScale(desc.scale);
    auto* data = o->AddComponent<LevelObjectData>();
    data->m_kind = desc.kind;
    data->m_size = desc.size;
    data->m_extra = desc.extra;
    return o;
}

size_t LevelDesc::CountKind(const std::string& kind) const {
    return static_cast<size_t>(std::count_if(objects.begin(), objects.end(),
                                             [&](const LevelObjectDesc& o) { return o.kind == kind; }));
}

const std::map<std::string, LevelObjectBuilder>& LevelObjectKinds() { return KindTable(); }

// An empty builder is refused here because calling it later, while a scene is being built, would
// throw. Registering an existing kind replaces its builder, which is how the plain defaults give
// way to richer ones.
void RegisterLevelObjectKind(const std::string& kind, LevelObjectBuilder builder) {
    if (!builder) throw std::invalid_argument("RegisterLevelObjectKind: '" + kind + "' needs a builder");
    KindTable()[kind] = std::move(builder);
}

// JSON errors and the exceptions thrown by the helpers all derive from std::exception, so the one
// handler covers them. A single bad object rejects the whole level, not just that object.
std::optional<LevelDesc> ParseLevel(const std::string& text, const std::string& source) {
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        LevelDesc level;
        // Without a "name" the file's stem serves: "levels/Level01.json" gives "Level01". An
        // explicit empty name is not replaced and fails the check below.
        level.name = j.value("name", std::filesystem::path(source).stem().string());
        if (level.name.empty()) throw std::invalid_argument("the level has no name");
        level.title = j.value("title", std::string());
        const nlohmann::json root = j.value("root", nlohmann::json::object());
        level.start = ReadVec3(root, "start", level.start);
        level.end = ReadVec3(root, "end", level.end);
        level.endForward = ReadVec3(root, "endForward", level.endForward);
        if (j.contains("objects"))
            for (const auto& o : j.at("objects")) level.objects.push_back(ParseObject(o));
        return level;
    } catch (const std::exception& e) {
        engine::Log::Error("level '" + source + "' is malformed: " + e.what());
        return std::nullopt;
    }
}

void BuildLevelScene(engine::Runtime& runtime, const LevelDesc& level) {
    engine::SceneObject* rootObject = runtime.CreateObject(LEVEL_ROOT_NAME);
    auto* root = rootObject->AddComponent<OVGameplay::SceneRoot>();
    root->m_startPosition = level.start;
    root->m_endPosition = level.end;
    root->m_endPointForward = level.endForward;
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
    // A playable level (one with a start marker) tells the game manager where its markers are.
    engine::Transform& rt = rootObject->GetTransform();
    // The marker is looked up by object name, not by kind: a start_marker without a "name" is
    // called "start_marker" and does not count, so the level would get no GameRoot.
    if (engine::Transform* start = rt.Find("Start")) {
        engine::SceneObject* end = runtime.CreateObject("End", &rt);
        end->GetTransform().SetLocalPosition(level.end);
        auto* game = rootObject->AddComponent<GameRoot>();
        game->m_start = &start->Owner();
        game->m_end = end;
        // The knife strikes the target's stab point (its top face) when it has one.
        engine::Transform* stab = rt.Find("StabTarget/StabPoint");
        if (!stab) stab = rt.Find("StabTarget");
        // With neither object present, m_stabObject keeps its initial value.
        if (stab) game->m_stabObject = &stab->Owner();
    }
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
    // With the error code, a folder that cannot be opened gives an empty loop and a log entry
    // instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) engine::Log::Error("level folder '" + folder.string() + "' cannot be read: " + ec.message());
    // Directory order is unspecified, so sorting makes both the returned order and the winner
    // among duplicate names repeatable.
    std::sort(files.begin(), files.end());

    std::vector<std::string> names;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A file that cannot be opened leaves the text empty, which is not valid JSON, so it is
        // logged and skipped like any malformed level.
        std::optional<LevelDesc> level = ParseLevel(text.str(), file.string());
        if (!level) continue;
        // If a.json and b.json both say "Level01", a.json is registered and b.json is logged and
        // skipped. Only names from this call are compared.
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
