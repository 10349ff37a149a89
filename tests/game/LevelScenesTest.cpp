/*
 * Checks level content from two sides. The ShippedLevels tests load the game's own settings, lists
 * and level files into a runtime and examine them both as parsed data (ReadShipped) and as loaded
 * stages, where start, level pieces and finish must join up and the GameManager must report
 * matching positions and titles. The LevelFormat and LevelMaterials tests feed small inline or
 * temporary levels to the parser, the registration calls and the object builders. Registering a
 * level only makes its scene loadable; objects are looked up after a load has been requested and
 * the runtime stepped. LogCapture objects stand in front of the calls whose log lines a test
 * counts or searches.
 */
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

// Points the runtime at the shipped content folder, so that the fixture reads the same files as
// ReadShipped.
engine::RuntimeOptions ContentOptions() {
    engine::RuntimeOptions o;
    o.contentDir = content::ContentDir();
    return o;
}

// Parses one shipped level straight from disk, without a runtime, so a test can compare what a
// file says with what was loaded. It throws because gtest's ASSERT macros work only in functions
// returning void; gtest reports the exception as a failure of the running test.
LevelDesc ReadShipped(const std::string& scene) {
    std::ifstream in(content::ContentDir() / content::LEVELS_FOLDER / (scene + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    auto level = content::ParseLevel(text.str(), scene);
    if (!level) throw std::runtime_error("level " + scene + " does not parse");
    return *level;
}

// Returns the z of the first end trigger in the level's own coordinates, or -1 when there is none.
// Since -1 also lies before a positive end, a caller that compares it with the end has to check
// the trigger count as well.
float EndTriggerZ(const LevelDesc& level) {
    for (auto& o : level.objects)
        if (o.kind == "end_trigger") return o.position.z;
    return -1.f;
}

// The game's own configuration: the shipped settings, list and level files.
class ShippedLevels : public ::testing::Test {
protected:
    engine::Runtime rt{ContentOptions()};
    // The scene names that registration returned, kept so that a test can compare their number
    // with what the lists refer to.
    std::vector<std::string> registered;
    SceneHandler* handler = nullptr;

    void SetUp() override {
        // Has to exist before registration, so that a line logged while the level files or the
        // settings are read fails the setup. It ends with SetUp, and what a test body logs later
        // is not covered.
        engine::LogCapture log;
        registered = content::RegisterLevelScenes(rt);
        rt.BeginBatch();
        handler = rt.CreateObject("SceneHandler")->AddComponent<SceneHandler>();
        // A failed ASSERT in SetUp keeps gtest from running the test body, so the tests can use
        // handler and its lists without checking that they loaded.
        ASSERT_TRUE(handler->LoadSettings(rt, content::SCENE_HANDLER_SETTINGS));
        rt.EndBatch();
        // The message after << is evaluated only when the assertion fails, which is when there is
        // an entry at index 0 to read.
        ASSERT_TRUE(log.Entries().empty()) << log.Entries()[0].message;
    }
};

// The hand-made levels come first; after them each level is a row of tiers: an opening, obstacle
// pieces, a finish.
TEST_F(ShippedLevels, EveryListedSceneIsALevelFileAndTheStartAndFinalExist) {
    ASSERT_EQ(handler->LoadingType(), SceneHandler::LoadType::MULTI_SCENE_DIFFICULTY_SCALE);
    // Fatal on purpose: the references taken next would dereference null pointers if one of the
    // lists were absent.
    ASSERT_TRUE(handler->m_multiOverrideList && handler->m_multiDifficultyList && handler->m_difficultyData);
    const auto& overrides = handler->m_multiOverrideList->levels;
    const auto& tiers = handler->m_multiDifficultyList->levels;
    const auto& rows = handler->m_difficultyData->levels;
    EXPECT_GE(overrides.size(), 14u);
    EXPECT_GE(rows.size(), 40u) << "forty levels before the last row repeats with other draws";
    // Adds up the scenes named by the override list and by the tiers, for the comparison with the
    // registered files at the end.
    size_t scenes = 0;
    for (auto& entry : overrides) {
        ASSERT_EQ(entry.scenes.size(), 1u) << entry.clientId;
        EXPECT_TRUE(rt.CanLoadScene(entry.scenes[0].GetName())) << entry.scenes[0].GetName();
        EXPECT_FALSE(entry.clientId.empty());
        ++scenes;
    }
    for (auto& tier : tiers) {
        EXPECT_GE(tier.scenes.size(), 2u) << tier.clientId << ": a tier of one scene shows it every time";
        for (auto& scene : tier.scenes) EXPECT_TRUE(rt.CanLoadScene(scene.GetName())) << scene.GetName();
        scenes += tier.scenes.size();
    }
    // Every row read (past the hand-made levels) opens with the start's tier and ends with the finish's.
    auto hasKind = [](const std::string& scene, const char* kind) { return ReadShipped(scene).CountKind(kind) == 1; };
    // Rows and overrides share the stage number as index, so the rows up to overrides.size()
    // belong to stages with a hand-made level. With 14 overrides the first row examined is
    // rows[14].
    for (size_t r = overrides.size(); r < rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const std::vector<int>& row = rows[r].difficulties;
        ASSERT_GE(row.size(), 3u);
        // A row holds indices into the tier list. They are checked with a fatal assertion because
        // the loop below indexes tiers with them.
        for (int t : row) ASSERT_TRUE(t >= 0 && t < static_cast<int>(tiers.size()));
        for (size_t k = 0; k < row.size(); ++k)
            for (auto& scene : tiers[static_cast<size_t>(row[k])].scenes) {
                // Comparing two booleans tests presence and absence at once. In a row of five
                // pieces the start marker must be in the scenes of piece 0 and fail the check in
                // pieces 1 to 4, while the end trigger and the stab target belong to piece 4. Each
                // scene of a tier is tested, because the draw may pick any of them.
                EXPECT_EQ(hasKind(scene.GetName(), "start_marker"), k == 0) << scene.GetName();
                EXPECT_EQ(hasKind(scene.GetName(), "end_trigger"), k + 1 == row.size()) << scene.GetName();
                EXPECT_EQ(hasKind(scene.GetName(), "stab_target"), k + 1 == row.size()) << scene.GetName();
            }
    }
    EXPECT_TRUE(rt.CanLoadScene(handler->m_startScene.GetName()));
    EXPECT_TRUE(rt.CanLoadScene(handler->m_finalScene.GetName()));
    // The 2 stands for the start and the final scene, which are in neither list. A level file that
    // no list names, or a scene listed twice, throws the sum off.
    EXPECT_EQ(registered.size(), scenes + 2);
}

TEST_F(ShippedLevels, HandMadeLevelsAreWholeAndTheFirstOnesGrow) {
    std::vector<LevelDesc> levels;
    // Takes the first scene of each entry; EveryListedSceneIsALevelFileAndTheStartAndFinalExist
    // checks that an entry has exactly one.
    for (auto& entry : handler->m_multiOverrideList->levels) levels.push_back(ReadShipped(entry.scenes[0].GetName()));
    std::set<std::string> titles;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelDesc& l = levels[i];
        SCOPED_TRACE(l.name);
        EXPECT_FALSE(l.title.empty());
        // insert reports false in second when the title is already in the set, which is how a
        // repeated title shows up.
        EXPECT_TRUE(titles.insert(l.title).second) << "two levels named " << l.title;
        EXPECT_EQ(l.CountKind("end_trigger"), 1u);
        EXPECT_EQ(l.CountKind("stab_target"), 1u);
        EXPECT_EQ(l.CountKind("start_marker"), 1u);
        // The four kinds count together, so a level may reach three with a single kind, for
        // instance three sheets of paper.
        EXPECT_GE(l.CountKind("paper") + l.CountKind("block") + l.CountKind("stack") + l.CountKind("gate"), 3u);
        EXPECT_LT(EndTriggerZ(l), l.end.z);  // the trigger lies on the level's own track
        // The first fourteen rise to the need from which the knife travels all the way.
        if (i == 0 || i >= 14) continue;
        const LevelDesc& prev = levels[i - 1];
        // The distance to the trigger must grow strictly from level to level, while the number of
        // objects may stay the same but not drop.
        EXPECT_GT(EndTriggerZ(l), EndTriggerZ(prev));
        EXPECT_GE(l.objects.size(), prev.objects.size());
    }
    // Blocks are absent from the first level and present by the fourteenth, which is index 13;
    // this relies on the list holding at least fourteen levels.
    EXPECT_EQ(levels.front().CountKind("block"), 0u);
    EXPECT_GT(levels[13].CountKind("block"), 0u);
    // The new shapes all appear among them.
    std::set<std::string> kinds, materials;
    for (const LevelDesc& l : levels)
        for (const auto& o : l.objects) {
            kinds.insert(o.kind);
            if (o.extra.contains("material")) materials.insert(o.extra.at("material").get<std::string>());
            // Sliding and swinging are not kinds but extra fields that an object of some kind may
            // carry. They go into the same set under made-up names so that one loop can check for
            // them; an absent field reads as 0.0 and adds nothing.
            if (o.extra.value("slide", 0.0) > 0.0) kinds.insert("sliding");
            if (o.extra.value("swing", 0.0) > 0.0) kinds.insert("swinging");
        }
    for (const char* k : {"stack", "gate", "sliding", "swinging"}) EXPECT_TRUE(kinds.count(k)) << k;
    for (const char* m : {"wood", "cardboard", "foam"}) EXPECT_TRUE(materials.count(m)) << m;
}

// Plays through stage 0 with real object builders: the stage must consist of three joined pieces,
// and the GameManager must know the target and the title of the level in the middle.
TEST_F(ShippedLevels, StageLoadsStartLevelAndFinalEndToEnd) {
    content::RegisterKnifeContent(rt);  // the real object kinds, the stab target's stab point among them
    int loaded = 0;
    // The callback counts instead of setting a flag, so a second call would be noticed too. One
    // step must be enough to finish the load.
    handler->LoadStage(0, [&] { ++loaded; }, true);
    rt.Step();
    ASSERT_EQ(loaded, 1);
    const auto& roots = handler->GetAllRootsForStage(0);
    // Start piece, level and final piece, in that order. The assertion is fatal because roots[1]
    // is read below.
    ASSERT_EQ(roots.size(), 3u);
    for (size_t i = 1; i < roots.size(); ++i) {
        // Each piece starts exactly where the previous one ended (offset is zero in the shipped settings).
        const auto* prev = roots[i - 1].Get();
        const auto* cur = roots[i].Get();
        // Both joints are worked out in world space as root position plus the piece's own point.
        // For example, a root at z 1 with its end point at z 9 puts the joint at z 10, and the
        // next piece's start must land there.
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
    // The trigger has to come from the level's scene and not from the start or the final piece
    // around it.
    EXPECT_EQ(trigger->GetScene()->Name(), handler->m_multiOverrideList->levels[0].scenes[0].GetName());
    // The knife strikes the target's top face: the registered stab object is the stump's stab point.
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    engine::SceneObject* stump = rt.Find("StabTarget");
    ASSERT_NE(stump, nullptr);
    const float height = stump->GetComponent<LevelObjectData>()->m_size.y;
    // The object's position is its centre, so the top face is half a height above it: a stump 1
    // high centred at y 0.5 has its top at y 1. The 0.02 leaves room for a stab point that is not
    // exactly on the face.
    EXPECT_NEAR(gm->StabObjectPos().y, stump->GetTransform().Position().y + height * 0.5f, 0.02f);
    EXPECT_NEAR(gm->StabObjectPos().z, stump->GetTransform().Position().z, 1e-4f);
    EXPECT_EQ(gm->LevelTitle(), ReadShipped("Level01").title);
}

// Every numbered level is set in one of the worlds, the levels of a world come together, and the
// start and the finish pieces have none of their own (they join the level's).
TEST_F(ShippedLevels, LevelsAreGroupedByTheme) {
    // Holds the themes in order of first appearance, with the theme of the current run at the
    // back. Workshop, workshop, kitchen gives two entries; a workshop level after that differs
    // from the back but is found earlier in the list, so the group is reported as split.
    std::vector<std::string> order;
    for (const auto& entry : handler->m_multiOverrideList->levels) {
        const LevelDesc level = ReadShipped(entry.scenes[0].GetName());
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
    // Copied before a stage is loaded, as the colour to compare with once the stage has put on its
    // own world.
    const glm::vec4 firstSky = engine::SkyGradient::Main()->m_topColor;
    // Searches for the first level whose theme is not the first in the theme list, so that the sky
    // has to change from what BuildWorld set up. The loop stops at the first hit, and -1 means
    // that there was none.
    int stage = -1;
    for (size_t i = 0; i < handler->m_multiOverrideList->levels.size() && stage < 0; ++i)
        if (ReadShipped(handler->m_multiOverrideList->levels[i].scenes[0].GetName()).theme != content::LevelThemes().front()) stage = static_cast<int>(i);
    ASSERT_GE(stage, 0) << "every level is in the first world";
    const std::string theme = ReadShipped(handler->m_multiOverrideList->levels[static_cast<size_t>(stage)].scenes[0].GetName()).theme;
    handler->LoadStage(stage, [] {}, true);
    rt.Step();
    EXPECT_EQ(content::CurrentWorldTheme(), theme);
    EXPECT_NE(engine::SkyGradient::Main()->m_topColor, firstSky);
    int tracks = 0;
    // Goes over the objects of the whole stage, whichever scene they came from, and picks out the
    // tracks. The start and final pieces have no theme of their own, so their boards must have
    // taken the level's colour.
    for (content::LevelObjectData* piece : rt.FindObjectsOfType<content::LevelObjectData>()) {
        if (piece->m_kind != "track") continue;
        ++tracks;
        SCOPED_TRACE(piece->Owner().GetScene()->Name());
        EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->GetMaterial()->m_color, content::TrackLookOf(theme).board);
    }
    // Guards the loop above, which would pass without comparing a single colour if no tracks were
    // found.
    EXPECT_EQ(tracks, 3) << "the start, the level and the finish";
    EXPECT_NE(rt.Find("Ground"), nullptr);
}

// A level of pieces plays as one: its start from the opening, its end and stab target from the finish,
// its distance over every piece between, and a name of its own.
TEST_F(ShippedLevels, ALevelOfPiecesRunsFromTheOpeningToTheFinish) {
    content::RegisterKnifeContent(rt);
    // Three stages past the last hand-made level, so the level is put together from tiers. The
    // same number indexes the difficulty row below.
    const int stage = static_cast<int>(handler->m_multiOverrideList->levels.size()) + 3;
    handler->LoadStage(stage, nullptr, true);
    rt.Step();
    const auto& roots = handler->GetAllRootsForStage(stage);
    const size_t pieces = handler->m_difficultyData->levels[static_cast<size_t>(stage)].difficulties.size();
    // The stage adds the start and the final scene around the pieces of the row. With five pieces
    // there are seven roots: the opening is roots[1], the finish roots[5], and the final scene
    // roots[6].
    ASSERT_EQ(roots.size(), pieces + 2);
    // Only the finish piece may bring a trigger; one in another piece would give the level a
    // second end.
    EXPECT_EQ(rt.FindAllWithTag(content::END_OF_LEVEL_TAG).size(), 1u);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm->Start(), nullptr);
    const auto* opening = roots[1].Get();
    const auto* finish = roots[pieces].Get();
    EXPECT_EQ(gm->Start()->GetScene(), opening->Owner().GetScene());
    EXPECT_NEAR(gm->EndPos().z, (finish->GetTransform().Position() + finish->EndPoint()).z, 1e-4f);
    EXPECT_NEAR(gm->StabObjectPos().z, rt.Find("StabTarget")->GetTransform().Position().z, 1e-4f);
    EXPECT_GT(gm->GetLevelDistance(), 30.f);
    // A level made of pieces has no single file to take a title from, so its name is worked out
    // from the stage number.
    EXPECT_EQ(gm->LevelTitle(), content::StageTitle(stage));
    EXPECT_FALSE(gm->LevelTitle().empty());
}

// Past the hand-made levels the stage's seed draws the pieces: the same stage always brings the
// same level, and no two of the first hundred levels after them are alike, in pieces or name.
TEST_F(ShippedLevels, TheGameGoesOnWithoutRepeatingItself) {
    const int first = static_cast<int>(handler->m_multiOverrideList->levels.size());
    // Loads a stage, copies the names of its scenes and clears everything again, so that the next
    // call starts from an empty handler. The copy has to be made before UnloadAll, and the two
    // frames afterwards let the unloading finish.
    auto piecesOf = [&](int stage) {
        handler->LoadStage(stage, nullptr, true);
        rt.Step();
        std::vector<std::string> names = handler->LoadedSceneNames().at(stage);
        handler->UnloadAll(nullptr);
        rt.RunFrames(2);
        return names;
    };
    // Compares whole lists of names, order included: the same pieces in another order count as a
    // different level.
    std::set<std::vector<std::string>> levels;
    std::set<std::string> titles;
    for (int stage = first; stage < first + 100; ++stage) {
        EXPECT_TRUE(levels.insert(piecesOf(stage)).second) << "stage " << stage << " repeats an earlier level";
        EXPECT_TRUE(titles.insert(content::StageTitle(stage)).second) << content::StageTitle(stage);
    }
    // Loads the same stage twice, after a hundred others, so the draw must depend on the stage
    // number and not on what was loaded before.
    EXPECT_EQ(piecesOf(first + 30), piecesOf(first + 30));
    EXPECT_GE(piecesOf(5000).size(), 5u);
    // Shows that the unloading in piecesOf left nothing of the stages behind.
    EXPECT_EQ(rt.FindWithTag(content::END_OF_LEVEL_TAG), nullptr);
    EXPECT_EQ(rt.LoadedScenes().size(), 1u);  // only the scene the test's objects live in
}

// ------------------------------------------------------------ the format

TEST(LevelFormat, ObjectsAreBuiltUnderTheRootWithTheirKindData) {
    engine::Runtime rt;
    // The level covers the cases of interest in three objects: one with its fields written out
    // plus a field of its kind, one without a name, and one with nothing but a kind.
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
    // Fatal because the children are fetched by index below; they stand in the order of the file's
    // object list.
    ASSERT_EQ(root->ChildCount(), 3);

    engine::SceneObject& sheet = root->GetChild(0)->Owner();
    EXPECT_EQ(sheet.Name(), "Sheet");
    EXPECT_EQ(sheet.Tag(), "Untagged");
    // File positions are relative to the root: 4 in the file plus the root's 1 gives 5 in world
    // space.
    EXPECT_NEAR(sheet.GetTransform().Position().z, 5.f, 1e-5f);
    EXPECT_NEAR(sheet.GetTransform().EulerAngles().y, 90.f, 1e-3f);
    auto* data = sheet.GetComponent<LevelObjectData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_kind, "paper");
    EXPECT_FLOAT_EQ(data->m_size.y, 2.f);
    // throwForce is not one of the fields common to all objects, so it is reached through the
    // extra data that the parser passes along.
    EXPECT_FLOAT_EQ(data->m_extra.value("throwForce", 0.f), 1.5f);

    // The end_trigger kind brings the tag by itself; the file says nothing about tags.
    EXPECT_EQ(root->GetChild(1)->Owner().Tag(), content::END_OF_LEVEL_TAG);
    engine::SceneObject& block = root->GetChild(2)->Owner();
    EXPECT_EQ(block.Name(), "block");  // defaults: name from the kind, unit size
    EXPECT_FLOAT_EQ(block.GetComponent<LevelObjectData>()->m_size.x, 1.f);
}

// What is wrong with a level's shape refuses the level, in one line naming the file.
TEST(LevelFormat, MalformedLevelsAreRefusedWithAReason) {
    std::string tooMany = R"({"name": "A", "objects": [)";
    // The <= makes one object more than the limit. The first object gets no comma in front, which
    // keeps the JSON valid so that only the count is wrong.
    for (std::size_t i = 0; i <= content::MAX_LEVEL_OBJECTS; ++i) tooMany += std::string(i ? "," : "") + R"({"kind": "paper"})";
    tooMany += "]}";
    // Each box of a stack is an object of its own in physics: 43 stacks of six are 258.
    std::string tallStacks = R"({"name": "A", "objects": [)";
    for (int i = 0; i < 43; ++i) tallStacks += std::string(i ? "," : "") + R"({"kind": "stack", "count": 6})";
    tallStacks += "]}";
    // Unknown fields are kept on the object, so a deep one would be copied recursively.
    std::string deep = R"({"name": "A", "objects": [{"kind": "paper", "note": )";
    for (int i = 0; i < 100000; ++i) deep += R"({"a": )";
    // Closes as many braces as were opened. The text is therefore well-formed JSON, and the depth
    // is the only reason to refuse it.
    deep += "1" + std::string(100000, '}') + "}]}";
    // Pairs a level text with a part of the error line it must produce. Leading zeros, as in 012,
    // are not valid JSON numbers, so that case ends in the JSON parser and not in the check of the
    // objects.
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
        {tallStacks, "its stacks make 258 objects, more than the 256"},
        {deep, "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters because the deepest text is about 700,000 characters long and would
        // swamp the failure output.
        SCOPED_TRACE(c.text.substr(0, 80));
        // A fresh runtime and a fresh capture for each case keep the scene name A and the error
        // count from carrying over to the next one.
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
    // Each case gives one object, the error text expected after the file name and object number,
    // and a check of the parsed result. Numbers such as 1e308 and 1e39 are valid JSON and fit a
    // double, but they are beyond a float's largest value of about 3.4e38, so they would become
    // infinite in a vec3. Good values next to a bad one must survive, and a missing name falls
    // back to the kind.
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
        // A target sliding further than the track is wide would slip past the knife.
        {R"({"kind": "paper", "slide": 2})", "\"slide\" must be a number from 0 to 0.5",
         [](auto& d) { EXPECT_EQ(d.extra.at("slide"), 0.0); }},
        {R"({"kind": "block", "swing": -10, "period": 0})", "\"swing\"",
         [](auto& d) { EXPECT_EQ(d.extra.at("swing"), 0.0); EXPECT_EQ(d.extra.at("period"), 2.0); }},
        {R"({"kind": "block", "phase": 3})", "\"phase\"", [](auto& d) { EXPECT_EQ(d.extra.at("phase"), 0.0); }},
        {R"({"kind": "stack", "count": 40})", "\"count\" must be a number from 1 to 6",
         [](auto& d) { EXPECT_EQ(d.extra.at("count"), 3.0); }},
        {R"({"kind": "gate", "material": false})", "\"material\" must be a string",
         [](auto& d) { EXPECT_EQ(d.extra.at("material"), "wood"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        engine::LogCapture log;
        const auto level = content::ParseLevel(std::string(R"({"name": "A", "objects": [)") + c.object + "]}", "a.json");
        ASSERT_TRUE(level.has_value());
        ASSERT_EQ(level->objects.size(), 1u);
        // Looks for the line without counting lines, because a case may hold more than one bad
        // value: the swinging block has a bad swing and a bad period, and its check covers both
        // defaults.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("a.json, object 0: ") + c.line)) << log.Entries()[0].message;
        c.check(level->objects[0]);
    }

    // The root's values the same way; a zero end direction would turn the next piece towards nothing.
    engine::LogCapture log;
    // Four bad values, four lines: start has the wrong type, end overflows a float, endForward has
    // no length, and title is a list. The level is still accepted, with a forward direction along
    // z.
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
    // A missing theme and an empty one are different things. Without the field the theme stays
    // empty and nothing is logged, while "theme": "" is a wrong value that logs a line and becomes
    // workshop. The field texts end in a comma because they are placed in front of the name.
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
    // Builds one object through the kind table, as a level would, and returns the material its
    // renderer got. The objects are left in the runtime for the whole test, so the pointers can be
    // compared after all six have been built.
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
    // Compares each of the 15 pairs once. Textures are compared by pointer, and colours by their
    // distance in red, green and blue; the conversion to vec3 drops alpha, so a difference in
    // opacity alone would not count.
    for (size_t i = 0; i < materials.size(); ++i)
        for (size_t j = i + 1; j < materials.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " and " + std::to_string(j));
            ASSERT_NE(materials[i]->m_texture, nullptr);
            EXPECT_NE(materials[i]->m_texture, materials[j]->m_texture);
            EXPECT_GT(glm::distance(glm::vec3(materials[i]->m_color), glm::vec3(materials[j]->m_color)), 0.02f);
        }
    // A row of sheets the level leaves unnamed is not all one kind.
    std::set<const engine::Texture*> sheets;
    // The eight sheets have the same kind and size and no sheet field; their descriptions differ
    // only in the name. At least three different textures must come out, so the builder cannot
    // fall back to one fixed picture.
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
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the folder is read. The same goes for the other files written this way.
    std::ofstream(dir / "good.json") << R"({"name": "Good", "objects": [{"kind": "paper"}]})";
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);  // a blocking read would hang here
    // The link has the name of a level but leads to a device that never reports an end of file, so
    // reading until the end would not finish.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    // One byte over the cap, the smallest size that must be refused.
    std::ofstream(dir / "huge.json") << std::string(engine::file_caps::LEVEL + 1, ' ');
    engine::LogCapture log;
    EXPECT_EQ(content::RegisterLevelScenes(rt, dir), (std::vector<std::string>{"Good"}));
    // One line for each bad entry and none for good.json.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    for (const char* name : {"fifo.json", "zero.json", "huge.json"}) EXPECT_TRUE(log.Contains(name)) << name;
}

TEST(LevelFormat, NewKindsJoinTheTable) {
    // Called before a runtime exists and without being given one: the table of kinds does not
    // belong to a runtime. It must also come before the level is registered, because a level with
    // an unknown kind is refused. The builder creates its object under the given root and returns
    // it.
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
    // The suffix is added by the builder above, which shows that the object came from it and that
    // the name in the file reached it.
    EXPECT_EQ(rt.FindWithTag("Spinner")->Name(), "S (spinner)");
}

// Two files claim the same scene name, and the one from a.json must win. Directory iteration in
// std::filesystem has no specified order, so this holds only if the files are taken in order of
// their names.
TEST(LevelFormat, DuplicateSceneNamesInAFolderKeepTheFirst) {
    engine::Runtime rt;
    testsupport::TempDir temp;
    const auto& dir = temp.Path();
    std::ofstream(dir / "a.json") << R"({"name": "Same", "objects": [{"kind": "paper", "name": "FromA"}]})";
    std::ofstream(dir / "b.json") << R"({"name": "Same", "objects": [{"kind": "paper", "name": "FromB"}]})";
    // Has no .json extension and must be passed over, adding no scene name to the result.
    std::ofstream(dir / "notes.txt") << "not a level";
    engine::LogCapture log;
    auto names = content::RegisterLevelScenes(rt, dir);
    EXPECT_EQ(names, (std::vector<std::string>{"Same"}));
    EXPECT_TRUE(log.Contains("already taken"));
    rt.LoadSceneAsync("Same");
    rt.Step();
    // Loading the scene shows whose content was kept; the list of names looks the same whichever
    // file had won.
    EXPECT_NE(rt.Find("FromA"), nullptr);
    EXPECT_EQ(rt.Find("FromB"), nullptr);
}

}  // namespace
