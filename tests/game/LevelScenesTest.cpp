#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include "support/TempDir.h"
#include "content/Content.h"
#include "content/knife/KnifeContent.h"
#include "content/levels/LevelScenes.h"
#include "content/look/Worlds.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkyGradient.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/gameplay/scenes/SceneHandler.h"
#include "framework/gameplay/scenes/SceneRoot.h"
#include "game/flow/GameManager.h"

using content::LevelObjectData;
using content::LevelDesc;
using OVGameplay::SceneHandler;

namespace {

engine::RuntimeOptions ContentOptions() {
    engine::RuntimeOptions o;
    o.contentDir = content::ContentDir();
    return o;
}

LevelDesc ReadShipped(const std::string& scene) {
    std::ifstream in(content::ContentDir() / content::LEVELS_FOLDER / (scene + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    auto level = content::ParseLevel(text.str(), scene);
    if (!level) throw std::runtime_error("level " + scene + " does not parse");
    return *level;
}

float EndTriggerZ(const LevelDesc& level) {
    for (auto& o : level.objects)
        if (o.kind == "end_trigger") return o.position.z;
    return -1.f;
}

// The game's own configuration: the shipped settings, list and level files.
class ShippedLevels : public ::testing::Test {
protected:
    engine::Runtime rt{ContentOptions()};
    std::vector<std::string> registered;
    SceneHandler* handler = nullptr;

    void SetUp() override {
        engine::LogCapture log;
        registered = content::RegisterLevelScenes(rt);
        rt.BeginBatch();
        handler = rt.CreateObject("SceneHandler")->AddComponent<SceneHandler>();
        ASSERT_TRUE(handler->LoadSettings(rt, content::SCENE_HANDLER_SETTINGS));
        rt.EndBatch();
        ASSERT_TRUE(log.Entries().empty()) << log.Entries()[0].message;
    }
};

TEST_F(ShippedLevels, EveryListedSceneIsALevelFileAndTheStartAndFinalExist) {
    ASSERT_EQ(handler->LoadingType(), SceneHandler::LoadType::SIMPLE_SCENE);
    ASSERT_TRUE(handler->m_simple);
    EXPECT_GE(handler->m_simple->levels.size(), 12u);
    EXPECT_GE(handler->m_loopedLevelbuffer, 2);  // more than one level repeats once the list is done
    EXPECT_LT(handler->m_loopedLevelbuffer, static_cast<int>(handler->m_simple->levels.size()));
    for (auto& entry : handler->m_simple->levels) {
        EXPECT_TRUE(rt.CanLoadScene(entry.scene.GetName())) << entry.scene.GetName();
        EXPECT_FALSE(entry.clientId.empty());
    }
    EXPECT_TRUE(rt.CanLoadScene(handler->m_startScene.GetName()));
    EXPECT_TRUE(rt.CanLoadScene(handler->m_finalScene.GetName()));
    EXPECT_EQ(registered.size(), handler->m_simple->levels.size() + 2);
}

TEST_F(ShippedLevels, LevelsGrowInLengthObjectsAndToughness) {
    std::vector<LevelDesc> levels;
    for (auto& entry : handler->m_simple->levels) levels.push_back(ReadShipped(entry.scene.GetName()));
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelDesc& l = levels[i];
        SCOPED_TRACE(l.name);
        EXPECT_FALSE(l.title.empty());
        EXPECT_EQ(l.CountKind("end_trigger"), 1u);
        EXPECT_EQ(l.CountKind("stab_target"), 1u);
        EXPECT_EQ(l.CountKind("start_marker"), 1u);
        EXPECT_GE(l.CountKind("paper") + l.CountKind("block"), 3u);
        EXPECT_LT(EndTriggerZ(l), l.end.z);  // the trigger lies on the level's own track
        if (i == 0) continue;
        const LevelDesc& prev = levels[i - 1];
        EXPECT_GT(EndTriggerZ(l), EndTriggerZ(prev));  // more heat needed
        EXPECT_GE(l.objects.size(), prev.objects.size());
    }
    EXPECT_GT(levels.back().CountKind("block"), 0u);
    EXPECT_EQ(levels.front().CountKind("block"), 0u);
}

TEST_F(ShippedLevels, StageLoadsStartLevelAndFinalEndToEnd) {
    content::RegisterKnifeContent(rt);  // the real object kinds, the stab target's stab point among them
    int loaded = 0;
    handler->LoadStage(0, [&] { ++loaded; }, true);
    rt.Step();
    ASSERT_EQ(loaded, 1);
    const auto& roots = handler->GetAllRootsForStage(0);
    ASSERT_EQ(roots.size(), 3u);
    for (size_t i = 1; i < roots.size(); ++i) {
        // Each piece starts exactly where the previous one ended (offset is zero in the shipped settings).
        const auto* prev = roots[i - 1].Get();
        const auto* cur = roots[i].Get();
        const glm::vec3 prevEnd = prev->GetTransform().Position() + prev->EndPoint();
        const glm::vec3 curStart = cur->GetTransform().Position() + cur->StartPoint();
        EXPECT_NEAR(glm::distance(prevEnd, curStart), 0.f, 1e-4f);
    }
    engine::SceneObject* trigger = rt.FindWithTag(content::END_OF_LEVEL_TAG);
    ASSERT_NE(trigger, nullptr);
    ASSERT_NE(trigger->GetComponent<LevelObjectData>(), nullptr);
    EXPECT_EQ(trigger->GetComponent<LevelObjectData>()->m_kind, "end_trigger");
    // Children follow their root: the trigger lies beyond the start piece in world space.
    EXPECT_GT(trigger->GetTransform().Position().z, roots[1]->GetTransform().Position().z);
    EXPECT_EQ(trigger->GetScene()->Name(), handler->m_simple->levels[0].scene.GetName());
    // The knife strikes the target's top face: the registered stab object is the stump's stab point.
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    engine::SceneObject* stump = rt.Find("StabTarget");
    ASSERT_NE(stump, nullptr);
    const float height = stump->GetComponent<LevelObjectData>()->m_size.y;
    EXPECT_NEAR(gm->StabObjectPos().y, stump->GetTransform().Position().y + height * 0.5f, 0.02f);
    EXPECT_NEAR(gm->StabObjectPos().z, stump->GetTransform().Position().z, 1e-4f);
}

// Every numbered level is set in one of the worlds, the levels of a world come together, and the
// start and the finish pieces have none of their own (they join the level's).
TEST_F(ShippedLevels, LevelsAreGroupedByTheme) {
    std::vector<std::string> order;
    for (const auto& entry : handler->m_simple->levels) {
        const LevelDesc level = ReadShipped(entry.scene.GetName());
        SCOPED_TRACE(level.name);
        const auto& themes = content::LevelThemes();
        ASSERT_NE(std::find(themes.begin(), themes.end(), level.theme), themes.end());
        if (order.empty() || order.back() != level.theme) {
            EXPECT_EQ(std::find(order.begin(), order.end(), level.theme), order.end()) << "the " << level.theme << " levels are split";
            order.push_back(level.theme);
        }
    }
    EXPECT_GE(order.size(), 3u);
    EXPECT_EQ(ReadShipped("LevelStart").theme, "");
    EXPECT_EQ(ReadShipped("LevelFinal").theme, "");
}

// A stage wears its level's world from the start piece to the finish: sky, ground and every track.
TEST_F(ShippedLevels, AStageWearsItsLevelsWorldFromStartToFinish) {
    content::RegisterKnifeContent(rt);
    rt.BeginBatch();
    content::BuildWorld(rt);
    rt.EndBatch();
    const glm::vec4 firstSky = engine::SkyGradient::Main()->m_topColor;
    int stage = -1;
    for (size_t i = 0; i < handler->m_simple->levels.size() && stage < 0; ++i)
        if (ReadShipped(handler->m_simple->levels[i].scene.GetName()).theme != content::LevelThemes().front()) stage = static_cast<int>(i);
    ASSERT_GE(stage, 0) << "every level is in the first world";
    const std::string theme = ReadShipped(handler->m_simple->levels[static_cast<size_t>(stage)].scene.GetName()).theme;
    handler->LoadStage(stage, [] {}, true);
    rt.Step();
    EXPECT_EQ(content::CurrentWorldTheme(), theme);
    EXPECT_NE(engine::SkyGradient::Main()->m_topColor, firstSky);
    int tracks = 0;
    for (content::LevelObjectData* piece : rt.FindObjectsOfType<content::LevelObjectData>()) {
        if (piece->m_kind != "track") continue;
        ++tracks;
        SCOPED_TRACE(piece->Owner().GetScene()->Name());
        EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->GetMaterial()->m_color, content::TrackLookOf(theme).board);
    }
    EXPECT_EQ(tracks, 3) << "the start, the level and the finish";
    EXPECT_NE(rt.Find("Ground"), nullptr);
}

TEST_F(ShippedLevels, TheGameGoesOnForeverOnTheLastLevels) {
    const int n = static_cast<int>(handler->m_simple->levels.size());
    const int b = handler->m_loopedLevelbuffer;
    for (int stage : {n, n + b - 1, n + b, 5000}) {
        const std::string& scene = handler->m_simple->GetScene(stage, b).GetName();
        EXPECT_EQ(scene, handler->m_simple->levels[static_cast<size_t>(n - b + (stage - n) % b)].scene.GetName());
    }
    handler->LoadStage(5000, nullptr, true);
    rt.Step();
    EXPECT_EQ(handler->GetAllRootsForStage(5000).size(), 3u);
    handler->UnloadAll(nullptr);
    rt.RunFrames(2);
    EXPECT_EQ(rt.FindWithTag(content::END_OF_LEVEL_TAG), nullptr);
    EXPECT_EQ(rt.LoadedScenes().size(), 1u);  // only the scene the test's objects live in
}

// ------------------------------------------------------------ the format

TEST(LevelFormat, ObjectsAreBuiltUnderTheRootWithTheirKindData) {
    engine::Runtime rt;
    ASSERT_TRUE(content::RegisterLevelScene(rt, R"({
        "name": "Tiny",
        "root": {"start": [0, 0, -1], "end": [0, 0, 9], "endForward": [0, 0, 1]},
        "objects": [
          {"kind": "paper", "name": "Sheet", "position": [0.5, 1, 4], "rotation": [0, 90, 0], "size": [1, 2, 0.02],
           "throwForce": 1.5},
          {"kind": "end_trigger", "position": [0, 1, 7]},
          {"kind": "block"}
        ]})", "tiny.json"));
    rt.BeginBatch();
    auto* handler = rt.CreateObject("SceneHandler")->AddComponent<SceneHandler>();
    rt.EndBatch();
    handler->LoadSceneByName(0, "Tiny", nullptr, true, false);
    rt.Step();

    engine::Scene* scene = rt.GetSceneByName("Tiny");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->Roots().size(), 1u);
    engine::Transform* root = scene->Roots()[0];
    EXPECT_EQ(root->Owner().Name(), content::LEVEL_ROOT_NAME);
    ASSERT_NE(root->Owner().GetComponent<OVGameplay::SceneRoot>(), nullptr);
    EXPECT_NEAR(root->Position().z, 1.f, 1e-5f);  // start offset (0, 0, -1) moved onto the origin
    ASSERT_EQ(root->ChildCount(), 3);

    engine::SceneObject& sheet = root->GetChild(0)->Owner();
    EXPECT_EQ(sheet.Name(), "Sheet");
    EXPECT_EQ(sheet.Tag(), "Untagged");
    EXPECT_NEAR(sheet.GetTransform().Position().z, 5.f, 1e-5f);
    EXPECT_NEAR(sheet.GetTransform().EulerAngles().y, 90.f, 1e-3f);
    auto* data = sheet.GetComponent<LevelObjectData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_kind, "paper");
    EXPECT_FLOAT_EQ(data->m_size.y, 2.f);
    EXPECT_FLOAT_EQ(data->m_extra.value("throwForce", 0.f), 1.5f);

    EXPECT_EQ(root->GetChild(1)->Owner().Tag(), content::END_OF_LEVEL_TAG);
    engine::SceneObject& block = root->GetChild(2)->Owner();
    EXPECT_EQ(block.Name(), "block");  // defaults: name from the kind, unit size
    EXPECT_FLOAT_EQ(block.GetComponent<LevelObjectData>()->m_size.x, 1.f);
}

// What is wrong with a level's shape refuses the level, in one line naming the file.
TEST(LevelFormat, MalformedLevelsAreRefusedWithAReason) {
    std::string tooMany = R"({"name": "A", "objects": [)";
    for (std::size_t i = 0; i <= content::MAX_LEVEL_OBJECTS; ++i) tooMany += std::string(i ? "," : "") + R"({"kind": "paper"})";
    tooMany += "]}";
    // Unknown fields are kept on the object, so a deep one would be copied recursively.
    std::string deep = R"({"name": "A", "objects": [{"kind": "paper", "note": )";
    for (int i = 0; i < 100000; ++i) deep += R"({"a": )";
    deep += "1" + std::string(100000, '}') + "}]}";
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {R"({"name": "A", "objects": [)", "malformed JSON"},
        {R"({"name": "A", "objects": [012]})", "malformed JSON"},
        {R"(["A"])", "a level is a JSON object"},
        {R"({"name": "A", "objects": [{"kind": "lava"}]})", "unknown object kind 'lava'"},
        {R"({"name": "A", "objects": [{"position": [0, 0, 1]}]})", "object 0 has no \"kind\""},
        {R"({"name": "A", "objects": [{"kind": 3}]})", "object 0 has no \"kind\""},
        {R"({"name": "A", "objects": [{"kind": "paper"}, null]})", "object 1 is not a JSON object"},
        {R"({"name": "A", "objects": null})", "\"objects\" must be a list"},
        {R"({"name": "A", "objects": {"kind": "paper"}})", "\"objects\" must be a list"},
        {R"({"name": "A", "root": null})", "\"root\" must be a JSON object"},
        {R"({"name": "", "objects": []})", "no name"},
        {tooMany, "more than the 256 a level may have"},
        {deep, "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        engine::Runtime rt;
        engine::LogCapture log;
        EXPECT_FALSE(content::RegisterLevelScene(rt, c.text, "case.json"));
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.reason)) << log.Entries()[0].message;
        EXPECT_TRUE(log.Contains("level 'case.json' refused"));
        EXPECT_FALSE(rt.CanLoadScene("A"));
    }
}

// A bad value is not a bad level: it keeps its default, with one line naming the file, the object and
// the key, so nothing non-finite, zero-sized or of the wrong type reaches the scene.
TEST(LevelFormat, BadValuesKeepTheirDefaultsWithALine) {
    struct Case {
        const char* object;  // the level's one object
        const char* line;
        std::function<void(const content::LevelObjectDesc&)> check;
    } cases[] = {
        {R"({"kind": "paper", "position": [0, 1e308, 2]})", "\"position\" must be a list of three numbers",
         [](auto& d) { EXPECT_EQ(d.position, glm::vec3(0.f)); }},
        {R"({"kind": "paper", "position": [0, 1]})", "\"position\"", [](auto& d) { EXPECT_EQ(d.position, glm::vec3(0.f)); }},
        {R"({"kind": "paper", "size": [1, -2, 1]})", "\"size\" must be a list of three numbers from 0.001 to 1000",
         [](auto& d) { EXPECT_EQ(d.size, glm::vec3(1.f)); }},
        {R"({"kind": "block", "scale": [1, 0, 1]})", "\"scale\"", [](auto& d) { EXPECT_EQ(d.scale, glm::vec3(1.f)); }},
        {R"({"kind": "decor", "rotation": [0, "left", 0]})", "\"rotation\"",
         [](auto& d) { EXPECT_EQ(d.rotation, glm::vec3(0.f)); }},
        {R"({"kind": "paper", "name": 7})", "\"name\" must be a string", [](auto& d) { EXPECT_EQ(d.name, "paper"); }},
        // The builders' own fields get the builders' defaults, so no builder meets a wrong type.
        {R"({"kind": "paper", "throwForce": "hard"})", "\"throwForce\" must be a number from 0 to 100, not \"hard\"; using 0.6",
         [](auto& d) { EXPECT_EQ(d.extra.at("throwForce"), 0.6); }},
        {R"({"kind": "paper", "throwForce": 1e39})", "\"throwForce\"",
         [](auto& d) { EXPECT_EQ(d.extra.at("throwForce"), 0.6); }},
        {R"({"kind": "block", "material": 3, "inverse": false})", "\"material\" must be a string",
         [](auto& d) { EXPECT_EQ(d.extra, (nlohmann::json{{"material", "wood"}, {"inverse", false}})); }},
        {R"({"kind": "block", "material": "plastic"})", "\"material\" must be one of \"wood\", \"cardboard\", \"foam\", \"clay\"; using \"wood\"",
         [](auto& d) { EXPECT_EQ(d.extra.at("material"), "wood"); }},
        {R"({"kind": "paper", "sheet": "glossy"})", "\"sheet\" must be one of \"plain\", \"lined\", \"kraft\", \"newsprint\"",
         [](auto& d) { EXPECT_EQ(d.extra.at("sheet"), ""); }},
        {R"({"kind": "block", "inverse": "yes"})", "\"inverse\" must be true or false",
         [](auto& d) { EXPECT_EQ(d.extra.at("inverse"), false); }},
        {R"({"kind": "decor", "model": null})", "\"model\" must be a string",
         [](auto& d) { EXPECT_EQ(d.extra.at("model"), ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        engine::LogCapture log;
        const auto level = content::ParseLevel(std::string(R"({"name": "A", "objects": [)") + c.object + "]}", "a.json");
        ASSERT_TRUE(level.has_value());
        ASSERT_EQ(level->objects.size(), 1u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("a.json, object 0: ") + c.line)) << log.Entries()[0].message;
        c.check(level->objects[0]);
    }

    // The root's values the same way; a zero end direction would turn the next piece towards nothing.
    engine::LogCapture log;
    const auto level = content::ParseLevel(R"({"name": "A", "root": {"start": "here", "end": [0, 0, 1e39],
                                              "endForward": [0, 0, 0]}, "title": ["x"]})", "a.json");
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->start, glm::vec3(0.f));
    EXPECT_EQ(level->end, glm::vec3(0.f));
    EXPECT_EQ(level->endForward, glm::vec3(0, 0, 1));
    EXPECT_EQ(level->title, "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
    EXPECT_TRUE(log.Contains("a.json: \"endForward\" must be a direction"));
}

TEST(LevelFormat, AThemeNamesOneOfTheWorldsOrGetsTheFirstWithALine) {
    struct Case {
        const char* field;  // spliced into the level's object
        const char* theme;
        const char* line;   // the one error line, or none
    } cases[] = {
        {"", "", nullptr},  // a piece that joins another level's world
        {R"("theme": "kitchen",)", "kitchen", nullptr},
        {R"("theme": "forest",)", "forest", nullptr},
        {R"("theme": "lava",)", "workshop", "a.json: \"theme\" must be one of \"workshop\", \"kitchen\", \"forest\"; using \"workshop\""},
        {R"("theme": "",)", "workshop", "a.json: \"theme\" must be one of"},
        {R"("theme": 7,)", "workshop", "a.json: \"theme\" must be a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        engine::LogCapture log;
        const auto level = content::ParseLevel(std::string("{") + c.field + R"("name": "A"})", "a.json");
        ASSERT_TRUE(level.has_value());
        EXPECT_EQ(level->theme, c.theme);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.line ? 1 : 0);
        if (c.line) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.line)) << log.Entries()[0].message;
        }
    }
}

// Blocks and sheets look like what the level file calls them: each its own picture and colour.
TEST(LevelMaterials, BlocksAndSheetsLookLikeWhatTheLevelCallsThem) {
    engine::Runtime rt;
    engine::LogCapture log;
    content::RegisterKnifeContent(rt);
    engine::Transform& root = rt.CreateObject("Root")->GetTransform();
    auto look = [&](const char* kind, const char* key, const char* value) {
        content::LevelObjectDesc desc;
        desc.kind = kind;
        desc.name = std::string(kind) + " " + value;
        desc.size = {0.5f, 0.5f, 0.5f};
        desc.extra[key] = value;
        engine::SceneObject* o = content::LevelObjectKinds().at(kind)(rt, root, desc);
        return o->GetComponent<engine::MeshRenderer>()->GetMaterial();
    };
    std::vector<const engine::Material*> materials = {look("block", "material", "wood"), look("block", "material", "cardboard"),
                                                      look("block", "material", "foam"), look("paper", "sheet", "lined"),
                                                      look("paper", "sheet", "kraft"), look("paper", "sheet", "newsprint")};
    for (size_t i = 0; i < materials.size(); ++i)
        for (size_t j = i + 1; j < materials.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " and " + std::to_string(j));
            ASSERT_NE(materials[i]->m_texture, nullptr);
            EXPECT_NE(materials[i]->m_texture, materials[j]->m_texture);
            EXPECT_GT(glm::distance(glm::vec3(materials[i]->m_color), glm::vec3(materials[j]->m_color)), 0.02f);
        }
    // A row of sheets the level leaves unnamed is not all one kind.
    std::set<const engine::Texture*> sheets;
    for (int i = 0; i < 8; ++i) {
        content::LevelObjectDesc desc;
        desc.kind = "paper";
        desc.name = "Paper " + std::to_string(i + 1);
        desc.size = {1.f, 1.f, 0.02f};
        sheets.insert(content::LevelObjectKinds().at("paper")(rt, root, desc)->GetComponent<engine::MeshRenderer>()->GetMaterial()->m_texture.get());
    }
    EXPECT_GE(sheets.size(), 3u);
}

// Hostile files in the level folder are named and skipped; the rest of the levels still register.
TEST(LevelFormat, FolderEntriesThatAreNotBoundedRegularFilesAreRefusedByName) {
    engine::Runtime rt;
    testsupport::TempDir temp;
    const auto& dir = temp.Path();
    std::ofstream(dir / "good.json") << R"({"name": "Good", "objects": [{"kind": "paper"}]})";
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);  // a blocking read would hang here
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    std::ofstream(dir / "huge.json") << std::string(engine::file_caps::LEVEL + 1, ' ');
    engine::LogCapture log;
    EXPECT_EQ(content::RegisterLevelScenes(rt, dir), (std::vector<std::string>{"Good"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    for (const char* name : {"fifo.json", "zero.json", "huge.json"}) EXPECT_TRUE(log.Contains(name)) << name;
}

TEST(LevelFormat, NewKindsJoinTheTable) {
    content::RegisterLevelObjectKind("test_spinner", [](engine::Runtime& rt, engine::Transform& root,
                                                        const content::LevelObjectDesc& desc) {
        engine::SceneObject* o = rt.CreateObject(desc.name + " (spinner)", &root);
        o->SetTag("Spinner");
        return o;
    });
    engine::Runtime rt;
    ASSERT_TRUE(content::RegisterLevelScene(rt, R"({"name": "Spin", "objects": [{"kind": "test_spinner", "name": "S"}]})", "spin"));
    rt.LoadSceneAsync("Spin");
    rt.Step();
    ASSERT_NE(rt.FindWithTag("Spinner"), nullptr);
    EXPECT_EQ(rt.FindWithTag("Spinner")->Name(), "S (spinner)");
}

TEST(LevelFormat, DuplicateSceneNamesInAFolderKeepTheFirst) {
    engine::Runtime rt;
    testsupport::TempDir temp;
    const auto& dir = temp.Path();
    std::ofstream(dir / "a.json") << R"({"name": "Same", "objects": [{"kind": "paper", "name": "FromA"}]})";
    std::ofstream(dir / "b.json") << R"({"name": "Same", "objects": [{"kind": "paper", "name": "FromB"}]})";
    std::ofstream(dir / "notes.txt") << "not a level";
    engine::LogCapture log;
    auto names = content::RegisterLevelScenes(rt, dir);
    EXPECT_EQ(names, (std::vector<std::string>{"Same"}));
    EXPECT_TRUE(log.Contains("already taken"));
    rt.LoadSceneAsync("Same");
    rt.Step();
    EXPECT_NE(rt.Find("FromA"), nullptr);
    EXPECT_EQ(rt.Find("FromB"), nullptr);
}

}  // namespace
