// The level file's reader and the kind table: what a level is, apart from the scene the game builds
// from it (LevelScenes.cpp). Needs only the engine, so the level reader's fuzzer links nothing more.
#include "content/levels/LevelScenes.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace content {
namespace {

// Ranges of the shared fields; a value outside keeps its default (with one line).
constexpr engine::NumberRange PLACE{-10000.0, 10000.0};  // metres from the root
constexpr engine::NumberRange ANGLE{-3600.0, 3600.0};    // Euler degrees
constexpr engine::NumberRange EXTENT{0.001, 1000.0};     // scale and size: positive, never zero
constexpr engine::NumberRange DIRECTION{-1.0, 1.0};      // a direction's components

LevelObjectBuilder Plain(const char* tag = nullptr) {
    return [tag](engine::Runtime& rt, engine::Transform& root, const LevelObjectDesc& desc) {
        return MakeLevelObject(rt, root, desc, tag);
    };
}

std::map<std::string, LevelObjectBuilder>& KindTable() {
    static std::map<std::string, LevelObjectBuilder> table{
        {"paper", Plain()},
        {"block", Plain()},
        {"stack", Plain()},
        {"gate", Plain()},
        {"end_trigger", Plain(END_OF_LEVEL_TAG)},
        {"stab_target", Plain()},
        {"track", Plain()},
        {"decor", Plain()},
        {"start_marker", Plain()},
    };
    return table;
}

const std::vector<std::string> THEMES{"workshop", "kitchen", "forest"};

struct Vec3Field {
    const char* key;
    glm::vec3 LevelObjectDesc::*member;
    engine::NumberRange range;
};
constexpr Vec3Field OBJECT_VECTORS[] = {
    {"position", &LevelObjectDesc::position, PLACE},
    {"rotation", &LevelObjectDesc::rotation, ANGLE},
    {"scale", &LevelObjectDesc::scale, EXTENT},
    {"size", &LevelObjectDesc::size, EXTENT},
};

// The kind-specific fields the shipped builders read, with the builders' defaults: a bad value is
// replaced by its default (with one line). Fields of kinds added elsewhere pass through unchecked.
struct ExtraField {
    const char* kind;
    const char* key;
    nlohmann::json fallback;
    engine::NumberRange range{0, 0};
    std::vector<std::string> choices{};  // a string field's allowed values; empty: any
};
constexpr engine::NumberRange SLIDE{0.0, 0.5};         // metres either side: the target stays across the knife's way
constexpr engine::NumberRange SWING{0.0, 45.0};        // degrees either side
constexpr engine::NumberRange SWING_LENGTH{0.2, 5.0};  // metres from the pivot
constexpr engine::NumberRange PERIOD{0.5, 10.0};       // seconds a cycle
constexpr engine::NumberRange PHASE{0.0, 1.0};         // of a cycle
const ExtraField KIND_FIELDS[] = {
    {"paper", "throwForce", 0.6, {0.0, 100.0}},
    // Without a sheet the paper's name picks one, so a row of sheets is not all alike.
    {"paper", "sheet", "", {0, 0}, {"", "plain", "lined", "kraft", "newsprint"}},
    {"block", "material", "wood", {0, 0}, {"wood", "cardboard", "foam", "clay"}},
    {"block", "inverse", false},
    {"stack", "material", "wood"},
    {"stack", "inverse", false},
    {"stack", "count", 3.0, {1.0, 6.0}},
    {"gate", "material", "wood"},
    {"gate", "inverse", false},
    {"decor", "model", ""},
};
// Sliding and swinging: the same fields on every kind that can move.
const char* const MOVING_KINDS[] = {"paper", "block"};
const ExtraField MOTION_FIELDS[] = {
    {"", "slide", 0.0, SLIDE},        {"", "swing", 0.0, SWING},  {"", "swingLength", 1.5, SWING_LENGTH},
    {"", "period", 2.0, PERIOD},      {"", "phase", 0.0, PHASE},
};

// "one of \"a\", \"b\"" for a field's message (an empty choice, meaning "not given", left out).
std::string OneOf(const std::vector<std::string>& choices) {
    std::string text = "one of";
    bool first = true;
    for (const std::string& c : choices) {
        if (c.empty()) continue;
        text += (first ? " \"" : ", \"") + c + "\"";
        first = false;
    }
    return text;
}

// The field checked as its default's type; false when it was bad (and logged).
bool CheckExtra(const ExtraField& f, const nlohmann::json& object, const std::string& where) {
    if (f.fallback.is_number()) {
        float v = f.fallback.get<float>();
        return engine::ReadField(object, f.key, v, f.range, where);
    }
    if (f.fallback.is_boolean()) {
        bool v = f.fallback.get<bool>();
        return engine::ReadField(object, f.key, v, where);
    }
    std::string v = f.fallback.get<std::string>();
    if (!engine::ReadField(object, f.key, v, where)) return false;
    if (f.choices.empty() || std::find(f.choices.begin(), f.choices.end(), v) != f.choices.end()) return true;
    engine::LogBadField(where, f.key, OneOf(f.choices), "using \"" + f.fallback.get<std::string>() + "\"");
    return false;
}

bool IsSharedField(const std::string& key) {
    if (key == "kind" || key == "name") return true;
    for (const Vec3Field& f : OBJECT_VECTORS)
        if (key == f.key) return true;
    return false;
}

// Thrown for what is wrong with the level's shape: the whole level is refused.
struct Refusal : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

LevelObjectDesc ParseObject(const nlohmann::json& j, std::size_t index, const std::string& source) {
    const std::string at = "object " + std::to_string(index);
    if (!j.is_object()) throw Refusal(at + " is not a JSON object");
    auto kind = j.find("kind");
    if (kind == j.end() || !kind->is_string()) throw Refusal(at + " has no \"kind\"");
    LevelObjectDesc desc;
    desc.kind = kind->get<std::string>();
    if (!KindTable().count(desc.kind)) throw Refusal(at + ": unknown object kind '" + desc.kind + "'");
    const std::string where = source + ", " + at;
    desc.name = desc.kind;
    engine::ReadField(j, "name", desc.name, where);
    for (const Vec3Field& f : OBJECT_VECTORS) engine::ReadField(j, f.key, desc.*f.member, f.range, where);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!IsSharedField(it.key())) desc.extra[it.key()] = it.value();
    for (const ExtraField& f : KIND_FIELDS)
        if (desc.kind == f.kind && !CheckExtra(f, j, where)) desc.extra[f.key] = f.fallback;
    for (const char* moving : MOVING_KINDS)
        if (desc.kind == moving)
            for (const ExtraField& f : MOTION_FIELDS)
                if (!CheckExtra(f, j, where)) desc.extra[f.key] = f.fallback;
    return desc;
}

}  // namespace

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

const std::vector<std::string>& LevelThemes() { return THEMES; }

const std::map<std::string, LevelObjectBuilder>& LevelObjectKinds() { return KindTable(); }

void RegisterLevelObjectKind(const std::string& kind, LevelObjectBuilder builder) {
    if (!builder) throw std::invalid_argument("RegisterLevelObjectKind: '" + kind + "' needs a builder");
    KindTable()[kind] = std::move(builder);
}

std::optional<LevelDesc> ParseLevel(const std::string& text, const std::string& source) {
    std::string error;
    const std::optional<nlohmann::json> parsed = engine::ParseJsonText(text, error);
    try {
        if (!parsed) throw Refusal("malformed JSON: " + error);
        const nlohmann::json& j = *parsed;
        if (!j.is_object()) throw Refusal("a level is a JSON object");
        LevelDesc level;
        level.name = std::filesystem::path(source).stem().string();
        engine::ReadField(j, "name", level.name, source);
        if (level.name.empty()) throw Refusal("the level has no name");
        engine::ReadField(j, "title", level.title, source);
        if (j.contains("theme")) {
            // A level that names a world always gets one: the first when the name is not one we have.
            std::string theme = THEMES.front();
            engine::ReadField(j, "theme", theme, source);
            if (std::find(THEMES.begin(), THEMES.end(), theme) == THEMES.end()) {
                engine::LogBadField(source, "theme", OneOf(THEMES), "using \"" + THEMES.front() + "\"");
                theme = THEMES.front();
            }
            level.theme = theme;
        }
        static const nlohmann::json NO_ROOT = nlohmann::json::object();
        const nlohmann::json* root = &NO_ROOT;
        if (auto r = j.find("root"); r != j.end()) {
            if (!r->is_object()) throw Refusal("\"root\" must be a JSON object");
            root = &*r;
        }
        engine::ReadField(*root, "start", level.start, PLACE, source);
        engine::ReadField(*root, "end", level.end, PLACE, source);
        glm::vec3 forward = level.endForward;
        engine::ReadField(*root, "endForward", forward, DIRECTION, source);
        // The next piece is turned along it: a zero direction has no way to face.
        if (forward == glm::vec3(0.f))
            engine::LogBadField(source, "endForward", "a direction, not [0, 0, 0]", "using [0, 0, 1]");
        else
            level.endForward = forward;
        if (auto objects = j.find("objects"); objects != j.end()) {
            if (!objects->is_array()) throw Refusal("\"objects\" must be a list of objects");
            if (objects->size() > MAX_LEVEL_OBJECTS)
                throw Refusal("it has " + std::to_string(objects->size()) + " objects, more than the " +
                              std::to_string(MAX_LEVEL_OBJECTS) + " a level may have");
            level.objects.reserve(objects->size());
            std::size_t built = 0;  // a stack is as many objects as it has boxes
            for (std::size_t i = 0; i < objects->size(); ++i) {
                level.objects.push_back(ParseObject((*objects)[i], i, source));
                const LevelObjectDesc& o = level.objects.back();
                built += o.kind == "stack" ? static_cast<std::size_t>(o.extra.value("count", 3.0)) : 1;
            }
            if (built > MAX_LEVEL_OBJECTS)
                throw Refusal("its stacks make " + std::to_string(built) + " objects, more than the " +
                              std::to_string(MAX_LEVEL_OBJECTS) + " a level may have");
        }
        return level;
    } catch (const std::exception& e) {
        engine::Log::Error("level '" + source + "' refused: " + e.what());
        return std::nullopt;
    }
}

}  // namespace content
