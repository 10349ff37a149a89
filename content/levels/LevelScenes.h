#pragma once
// Level scenes as data. Every JSON file in content/levels/ is one scene, registered under its "name":
//
//   {
//     "name": "Level01", "title": "Kitchen Warm-up",
//     "root": {"start": [0, 0, 0], "end": [0, 0, 24], "endForward": [0, 0, 1]},
//     "objects": [
//       {"kind": "paper", "name": "Paper 1", "position": [0, 0.6, 6], "rotation": [0, 0, 0],
//        "scale": [1, 1, 1], "size": [1.2, 1.2, 0.02], "throwForce": 0.6},
//       ...
//     ]
//   }
//
// "root" becomes the scene's OVGameplay::SceneRoot (start/end offsets and end direction in the root's
// axes); every object is a child of that root, built by the builder its "kind" names (see
// LevelObjectKinds). Only "kind" is required; position/rotation (Euler degrees)/scale/size default to
// 0/0/1/1, name to the kind. Anything else on an object (what its kind's builder reads, such as a
// paper's "throwForce") is kept in LevelObjectData::m_extra.
//
// A level file is outside input, read as engine/core/JsonFile.h says (strict JSON, limited depth).
// What is wrong with its shape refuses the whole level with one line: not JSON, "root" or an object
// that is not a JSON object, "objects" that is not a list (null included), an object without a known
// "kind", more than MAX_LEVEL_OBJECTS objects. A bad value keeps its default with one line naming
// the file, the object and the key: positions within ±10 km, angles within ±3600°, scale and size
// from 0.001 to 1000 (never zero or negative), an end direction that is not zero, and the shipped
// kinds' own fields ("throwForce" 0 to 100, "material" and "model" strings, "inverse" a bool, a
// stack's "count" 1 to 6; on papers and blocks "slide" 0 to 0.5 m, "swing" 0 to 45 degrees,
// "swingLength" 0.2 to 5 m, "period" 0.5 to 10 s, "phase" 0 to 1). The boxes of stacks count
// towards MAX_LEVEL_OBJECTS. Materials: "wood" and "paper" cut freely, "cardboard" uses up travel,
// "foam" drags the knife (content/knife/KnifeContent.cpp).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace content {

inline constexpr const char* LEVELS_FOLDER = "levels";
inline constexpr const char* SCENE_HANDLER_SETTINGS = "Config/SceneHandler.json";
inline constexpr const char* END_OF_LEVEL_TAG = "EndOfLevel";
inline constexpr const char* LEVEL_ROOT_NAME = "LevelRoot";
// Objects a level may have. Overlapping sliceable objects meet pairwise in physics every frame, so
// the cost of a level grows with the square of its objects; the shipped levels have under 40.
inline constexpr std::size_t MAX_LEVEL_OBJECTS = 256;

// What a level object is, for the code that later gives it a mesh, a collider or a behaviour.
// On a level's root: the world it is set in, for the builders that dress its pieces to match.
class LevelLook : public engine::Component {
public:
    std::string m_theme;
};

class LevelObjectData : public engine::Component {
public:
    std::string m_kind;
    glm::vec3 m_size{1.f};    // extent in metres along the object's own axes
    nlohmann::json m_extra;   // kind-specific fields of the level file
};

struct LevelObjectDesc {
    std::string kind;
    std::string name;
    glm::vec3 position{0.f};
    glm::vec3 rotation{0.f};
    glm::vec3 scale{1.f};
    glm::vec3 size{1.f};
    nlohmann::json extra = nlohmann::json::object();
};

// The worlds a level may be set in, named by its "theme". A piece without one (the start and the
// finish every level is joined to) takes the world of the level it joins.
const std::vector<std::string>& LevelThemes();

struct LevelDesc {
    std::string name;
    std::string title;  // shown to the player on the start screen; optional (pieces have none)
    std::string theme;  // empty: none of its own
    glm::vec3 start{0.f};
    glm::vec3 end{0.f};
    glm::vec3 endForward{0.f, 0.f, 1.f};
    std::vector<LevelObjectDesc> objects;

    size_t CountKind(const std::string& kind) const;
};

// The shared shape of every kind: a named object under the level root, placed and tagged as the
// file says, carrying its description.
engine::SceneObject* MakeLevelObject(engine::Runtime& runtime, engine::Transform& root, const LevelObjectDesc& desc,
                                     const char* tag = nullptr);

// Builds one object under the level root; the caller has already set nothing on it.
using LevelObjectBuilder = std::function<engine::SceneObject*(engine::Runtime&, engine::Transform& root,
                                                              const LevelObjectDesc&)>;

// The kind → builder table: "paper", "block", "stack" (blocks one on another), "gate" (a frame with
// a block for a panel), "end_trigger" (tag "EndOfLevel"), "stab_target", "track", "decor",
// "start_marker". Add a kind with RegisterLevelObjectKind before levels are parsed.
const std::map<std::string, LevelObjectBuilder>& LevelObjectKinds();
void RegisterLevelObjectKind(const std::string& kind, LevelObjectBuilder builder);

// Builds the world a level with a theme is set in (its ground, props, sky), under the level's root,
// before its objects; set by the content that has the looks. None: levels are built bare.
using LevelDressing = std::function<void(engine::Runtime&, engine::Transform& root, const LevelDesc&)>;
void SetLevelDressing(LevelDressing dressing);

// Parses a level file's text. nullopt, with an error in the log naming `source`, when its shape is
// wrong (see above); an object of an unknown kind is refused too (the level would silently lose a
// piece otherwise).
std::optional<LevelDesc> ParseLevel(const std::string& text, const std::string& source);

// Builds the scene of a parsed level: the root object with its SceneRoot, then its objects. A scene
// with a start marker or a stab target also gets a GameRoot with an "End" at the root's end; the one
// with the start names the level: its "title", or for a level of pieces StageTitle of the stage.
void BuildLevelScene(engine::Runtime& runtime, const LevelDesc& level);
// The name of a level put together from pieces, by its 0-based stage: no two of the first 156 alike.
std::string StageTitle(int stage);

// Registers one level under its name; false when it does not parse.
bool RegisterLevelScene(engine::Runtime& runtime, const std::string& text, const std::string& source);
// Registers every *.json in the folder, in name order; returns the scene names registered.
std::vector<std::string> RegisterLevelScenes(engine::Runtime& runtime, const std::filesystem::path& folder);
// The runtime's content folder / levels; none (with an error in the log) when it has no content folder.
std::vector<std::string> RegisterLevelScenes(engine::Runtime& runtime);

}  // namespace content
