/*
 * Follows the scene handler from choosing a stage's scenes, through loading them and placing them
 * end to end, to unloading them. Scenes are registered with the runtime as small builders and most
 * lists are made in code, so the names and lengths are known. LoadStage records the chosen names
 * at once, while scenes, roots and the callback follow in the next frame; tests read names
 * straight after the call but step before looking at positions. Difficulty picks come from a
 * shared generator that the load seeds from the stage and the fudge.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "framework/gameplay/scenes/SceneHandler.h"
#include "framework/gameplay/scenes/SceneHelper.h"
#include "framework/gameplay/scenes/SceneRoot.h"

using OVGameplay::LoopedListIndex;
using OVGameplay::MultiSceneListData;
using OVGameplay::SceneHandler;
using OVGameplay::SceneRoot;
using OVGameplay::SimpleSceneListData;
using OVGameplay::StageDifficultyData;
using LoadType = SceneHandler::LoadType;
using Names = std::vector<std::string>;

namespace {

// The default piece runs 10 units along z from its own origin, which keeps the positions of a
// chain easy to add up.
struct Piece {
    glm::vec3 start{0.f};
    glm::vec3 end{0.f, 0.f, 10.f};
    glm::vec3 forward{0.f, 0.f, 1.f};
    float yaw = 0.f;  // authored rotation of the root
};

// Ids follow the position in the list, id0, id1 and so on, so an id returned by the handler shows
// which entry it chose.
std::shared_ptr<SimpleSceneListData> Simple(const Names& scenes) {
    auto list = std::make_shared<SimpleSceneListData>();
    for (size_t i = 0; i < scenes.size(); ++i) list->levels.push_back({"id" + std::to_string(i), SceneReference(scenes[i])});
    return list;
}

// One inner list per stage. An empty name is still added as an entry, so the stage keeps a slot
// for it and the handler's skipping can be tested.
std::shared_ptr<MultiSceneListData> Multi(const std::vector<Names>& entries) {
    auto list = std::make_shared<MultiSceneListData>();
    for (size_t i = 0; i < entries.size(); ++i) {
        MultiSceneListData::SceneData data{"multi" + std::to_string(i), {}};
        for (auto& n : entries[i]) data.scenes.emplace_back(n);
        list->levels.push_back(data);
    }
    return list;
}

// Compares axis by axis with a tolerance of 1e-4, since positions are sums of floats, and prints
// both vectors on a failure.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

class SceneHandlerTest : public ::testing::Test {
protected:
    engine::Runtime rt;

    // A scene holding one root object with a SceneRoot, plus a child so destruction is visible.
    void RegisterPiece(const std::string& name, Piece piece = {}) {
        // The builder runs when the scene is loaded, after this call has returned, so piece and
        // name are captured by value.
        rt.RegisterScene(name, [piece, name](engine::Runtime& r, engine::Scene&) {
            engine::SceneObject* o = r.CreateObject(name + " Root");
            o->GetTransform().SetEulerAngles({0.f, piece.yaw, 0.f});
            auto* root = o->AddComponent<SceneRoot>();
            root->SetStartPoint(piece.start);
            root->SetEndPoint(piece.end);
            root->SetEndPointForward(piece.forward);
            r.CreateObject(name + " Child", &o->GetTransform());
        });
    }
    void RegisterPieces(const Names& names) {
        for (auto& n : names) RegisterPiece(n);
    }
    // A scene with no root at all.
    void RegisterBare(const std::string& name) {
        // For a load that finishes without any SceneRoot reporting to the handler, which leaves
        // the name as the only way to find the scene again.
        rt.RegisterScene(name, [name](engine::Runtime& r, engine::Scene&) { r.CreateObject(name + " Thing"); });
    }

    // Init runs inside EndBatch and cuts the loop buffer to the active list, so configure has to
    // set the lists and the load type before that. Fields changed on the returned handler come too
    // late for Init.
    template <class F>
    SceneHandler* MakeHandler(F configure) {
        rt.BeginBatch();
        engine::SceneObject* o = rt.CreateObject("SceneHandler");
        auto* h = o->AddComponent<SceneHandler>();
        configure(*h);
        rt.EndBatch();  // creation hook, Init, now
        return h;
    }

    // The && keeps seen++ from running for scenes of another name, so nth counts copies of the
    // wanted scene alone: nth = 1 is the second loaded copy, needed when two stages use the same
    // scene. Gives null when there are too few copies.
    SceneRoot* RootOf(const std::string& scene, int nth = 0) {
        int seen = 0;
        for (engine::Scene* s : rt.LoadedScenes())
            if (s->Name() == scene && seen++ == nth) return s->Roots().at(0)->Owner().GetComponent<SceneRoot>();
        return nullptr;
    }
    // In load order. The "Untitled" that leads the expected lists is the scene that is there
    // before the handler loads anything, and unloading leaves it in place.
    Names LoadedSceneOrder() {
        Names out;
        for (engine::Scene* s : rt.LoadedScenes()) out.push_back(s->Name());
        return out;
    }
};

// ------------------------------------------------------------ looping

TEST(SceneListLooping, LastEntriesOfTheListRepeatInOrder) {
    // An index inside the list is returned as it is. Past the end the expected values follow count
    // - buffer + (index - count) % buffer: index 24 of 20 with buffer 5 is 15 + 4 % 5 = 19, and
    // index 25 is 15 + 5 % 5 = 15. An empty list has no valid index, so it throws.
    struct Case {
        int index, count, buffer, expected;
    } cases[] = {
        {19, 20, 5, 19}, {20, 20, 5, 15}, {21, 20, 5, 16}, {24, 20, 5, 19}, {25, 20, 5, 15},
        {0, 10, 3, 0},   {10, 10, 3, 7},  {12, 10, 3, 9},  {13, 10, 3, 7},  {1000, 10, 3, 7},
        {4, 4, 4, 0},    {7, 4, 4, 3},    // whole list repeats
        {5, 4, 99, 1},   // an unreduced buffer is held to the list length
        {5, 3, 0, 2},    // and never below one entry
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoopedListIndex(c.index, c.count, c.buffer), c.expected)
            << "index " << c.index << " count " << c.count << " buffer " << c.buffer;
    EXPECT_THROW(LoopedListIndex(0, 0, 1), std::logic_error);
}

TEST(SceneListData, ClientIdLookupTakesTheLastMatch) {
    // Two entries share the id "a" and the later one wins; LoadStageByClientID follows the same
    // rule. An unknown id does not throw.
    SimpleSceneListData list;
    list.levels = {{"a", SceneReference("First")}, {"b", SceneReference("Other")}, {"a", SceneReference("Second")}};
    EXPECT_EQ(list.GetSceneNameFromClientID("a"), "Second");
    EXPECT_EQ(list.GetSceneNameFromClientID("A"), "");  // ordinal comparison
    EXPECT_EQ(list.GetSceneNameFromClientID("missing"), "");
}

TEST(SceneListData, ReadFromJsonResources) {
    engine::Runtime rt;
    // A scene may be written as a plain name, as an object with m_name, or as null for no scene;
    // all three forms take a slot in the list.
    rt.RegisterResource("simple.json", R"({"levels": [{"clientId": "x", "scene": "S0"}, {"clientId": "y", "scene": {"m_name": "S1"}}, {"clientId": "z", "scene": null}]})");
    rt.RegisterResource("multi.json", R"({"isDifficultyScaleData": true, "levels": [{"clientId": "m", "scenes": ["A", "", "B"]}]})");
    rt.RegisterResource("rows.json", R"({"levels": [{"difficulties": [0, 2]}, {"difficulties": [4]}]})");
    rt.RegisterResource("broken.json", R"({"levels": [)");
    rt.RegisterResource("wrong.json", R"({"levels": [{"difficulties": "hard"}]})");

    auto simple = SimpleSceneListData::Load(rt, "simple.json");
    ASSERT_TRUE(simple);
    ASSERT_EQ(simple->levels.size(), 3u);
    EXPECT_EQ(simple->GetScene(1, 1).GetName(), "S1");
    EXPECT_FALSE(simple->GetScene(2, 1).Exists());

    auto multi = MultiSceneListData::Load(rt, "multi.json");
    ASSERT_TRUE(multi);
    // The empty name keeps its slot, so three scenes are counted and the middle one does not
    // exist. Dropping it would shift the entries after it.
    EXPECT_EQ(multi->GetScenes(0, 1).size(), 3u);
    EXPECT_FALSE(multi->GetScenes(0, 1)[1].Exists());

    auto rows = StageDifficultyData::Load(rt, "rows.json");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->levels[0].difficulties, (std::vector<int>{0, 2}));
    EXPECT_EQ(rows->difficultyList.size(), 5u);  // default labels kept

    // Started after the good loads, so the three errors belong to the failures alone: text that is
    // cut short, a string where a list of numbers belongs, and a resource that was not registered.
    engine::LogCapture log;
    EXPECT_FALSE(SimpleSceneListData::Load(rt, "broken.json"));
    EXPECT_FALSE(StageDifficultyData::Load(rt, "wrong.json"));
    EXPECT_FALSE(MultiSceneListData::Load(rt, "nowhere.json"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("nowhere.json"));
}

// ------------------------------------------------------------ choosing scenes

TEST_F(SceneHandlerTest, InitReducesTheLoopBufferToTheActiveList) {
    // The buffer is cut to the length of the list that the load type draws on: four simple entries
    // or three override entries. The autoscale type is measured by the override list as well. A
    // configured value that already fits, such as 2, is kept.
    struct Case {
        LoadType loader;
        int configured, expected;
    } cases[] = {
        {LoadType::SIMPLE_SCENE, 99, 4},   // simple list has 4 entries
        {LoadType::SIMPLE_SCENE, 2, 2},
        {LoadType::MULTI_SCENE, 99, 3},    // override list has 3
        {LoadType::MULTI_SCENE_DIFFICULTY_AUTOSCALE, 99, 3},
    };
    for (const Case& c : cases) {
        SceneHandler* h = MakeHandler([&](SceneHandler& s) {
            s.m_loader = c.loader;
            s.m_loopedLevelbuffer = c.configured;
            s.m_simple = Simple({"a", "b", "c", "d"});
            s.m_multiOverrideList = Multi({{"a"}, {"b"}, {"c"}});
        });
        EXPECT_EQ(h->m_loopedLevelbuffer, c.expected);
        rt.DestroyImmediate(&h->Owner());
    }
}

TEST_F(SceneHandlerTest, SimpleStageLoadsStartLevelAndFinalAndCallsBackOneFrameLater) {
    RegisterPieces({"Start", "L0", "L1", "L2", "Final"});
    SceneHandler* h = MakeHandler([&](SceneHandler& s) {
        s.m_loader = LoadType::SIMPLE_SCENE;
        s.m_loopedLevelbuffer = 2;
        s.m_startScene = SceneReference("Start");
        s.m_finalScene = SceneReference("Final");
        s.m_simple = Simple({"L0", "L1", "L2"});
    });

    int called = 0;
    h->LoadStage(4, [&] { ++called; }, true);  // 3 entries, buffer 2: 3 → 1, 4 → 2
    EXPECT_EQ(h->LoadedSceneNames().at(4), (Names{"Start", "L2", "Final"}));
    // A simple stage reports a scenario size of 0, unlike a multi scene stage, which reports its
    // number of entries. The start and final scenes are not counted in either.
    EXPECT_EQ(h->GetScenarioSize(4), 0);
    EXPECT_EQ(h->CurrentLoadingStage(), 4);
    EXPECT_TRUE(rt.LoadedScenes().size() <= 1);  // nothing is live before the next frame
    EXPECT_EQ(called, 0);

    rt.Step();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(LoadedSceneOrder(), (Names{"Untitled", "Start", "L2", "Final"}));
    EXPECT_EQ(h->GetAllRootsForStage(4).size(), 3u);
    rt.RunFrames(3);
    EXPECT_EQ(called, 1);
}

TEST_F(SceneHandlerTest, RootsOfAStageJoinEndToEndWithTheOffset) {
    RegisterPiece("Start", {{0, 0, 0}, {0, 0, 6}});
    RegisterPiece("Level", {{0, 0, -5}, {0, 0, 25}});
    RegisterPiece("Final", {{0, 0, 0}, {0, 0, 20}});
    SceneHandler* h = MakeHandler([&](SceneHandler& s) {
        s.m_sceneStartOffset = {0, 0, 2};
        s.m_startScene = SceneReference("Start");
        s.m_finalScene = SceneReference("Final");
        s.m_simple = Simple({"Level"});
    });
    // A piece is shifted so that its start point, not its origin, meets the joint. Start sits at 0
    // + 2 and ends at 8; the next joint is 10, and Level, whose start point is at -5, needs
    // position 15. Level ends at 40, so Final goes to 42 and ends at 62, leaving 64 for the next
    // root.
    h->LoadStage(0, nullptr, true);
    rt.Step();
    // Stage start: origin + offset; each next piece: previous end + offset.
    ExpectNear(RootOf("Start")->GetTransform().Position(), {0, 0, 2});
    ExpectNear(RootOf("Level")->GetTransform().Position(), {0, 0, 2 + 6 + 2 + 5});
    ExpectNear(RootOf("Final")->GetTransform().Position(), {0, 0, 15 + 25 + 2});
    ExpectNear(h->PositionForNextRoot(), {0, 0, 42 + 20 + 2});
    // The remembered stage start is the point before the offset is added: 0, although the first
    // root stands at 2.
    ExpectNear(h->LastStageStartlPosition(), {0, 0, 0});
}

TEST_F(SceneHandlerTest, NewStageWithoutResetStartsAfterThePreviousStage) {
    RegisterPiece("Fifty", {{0, 0, 0}, {0, 0, 48}});
    SceneHandler* h = MakeHandler([&](SceneHandler& s) {
        s.m_sceneStartOffset = {0, 0, 2};
        s.m_simple = Simple({"Fifty"});
    });
    h->LoadStage(0, nullptr, true);
    rt.Step();
    ASSERT_NE(RootOf("Fifty"), nullptr);
    ExpectNear(RootOf("Fifty")->GetTransform().Position() + RootOf("Fifty")->EndPoint(), {0, 0, 50});

    h->LoadStage(1, nullptr, false);
    // Updated by the call itself, before the new stage has any live scene.
    ExpectNear(h->LastStageStartlPosition(), {0, 0, 52});
    rt.Step();
    // The offset counts twice between stages: the end at 50 plus 2 gives the next point, 52, and
    // the new stage adds its own 2 to reach 54.
    ExpectNear(RootOf("Fifty", 1)->GetTransform().Position(), {0, 0, 54});
    EXPECT_EQ(h->GetAllRootsForStage(1).size(), 1u);
    EXPECT_EQ(h->GetAllRootsForStage(0).size(), 1u);
}

TEST_F(SceneHandlerTest, MultiSceneUsesTheOverrideListsWithInbetweenScenes) {
    RegisterPieces({"S", "Mid", "A", "B", "C", "D", "E", "F"});
    SceneHandler* h = MakeHandler([&](SceneHandler& s) {
        s.m_loader = LoadType::MULTI_SCENE;
        s.m_loopedLevelbuffer = 1;
        s.m_startScene = SceneReference("S");
        s.m_inbetweenScene = SceneReference("Mid");
        // The inbetween scene goes before each entry but the first, judged by position in the
        // list. For the last entry the empty first slot loads nothing, yet E still gets its Mid.
        // Stage 7 maps to 2 + (7 - 3) % 1 = 2, so it repeats that entry.
        s.m_multiOverrideList = Multi({{"A", "B", "C"}, {"D"}, {"", "E"}});
    });
    struct Case {
        int stage;
        Names names;
        int size;
    } cases[] = {
        {0, {"S", "A", "Mid", "B", "Mid", "C"}, 3},
        {1, {"S", "D"}, 1},
        {2, {"S", "Mid", "E"}, 2},  // an empty entry is skipped but still counted
        {7, {"S", "Mid", "E"}, 2},  // past the list: the last entry repeats
    };
    for (const Case& c : cases) {
        // The stages are requested without a frame in between. That is enough here, because names
        // and sizes are recorded during the call.
        h->LoadStage(c.stage, nullptr, true);
        EXPECT_EQ(h->LoadedSceneNames().at(c.stage), c.names) << "stage " << c.stage;
        EXPECT_EQ(h->GetScenarioSize(c.stage), c.size) << "stage " << c.stage;
    }
}

class DifficultyScaleTest : public SceneHandlerTest {
protected:
    // The first letter of a name tells its source: O for the override lists, and E, M and H for
    // tiers 0, 1 and 2. Tests can check the tier even though the scene picked inside it depends on
    // the seed.
    SceneHandler* Make(LoadType loader, int fudge = 0) {
        RegisterPieces({"Mid", "O0", "O0b", "O1", "O2", "O3", "O4", "E0", "E1", "E2", "M0", "M1", "M2", "M3", "H0", "H1", "Only"});
        return MakeHandler([&](SceneHandler& s) {
            s.m_loader = loader;
            s.m_randomSeedFudge = fudge;
            s.m_loopedLevelbuffer = 5;
            s.m_inbetweenScene = SceneReference("Mid");
            s.m_multiOverrideList = Multi({{"O0", "O0b"}, {"O1"}, {"O2"}, {"O3"}, {"O4"}});
            s.m_multiDifficultyList = Multi({{"E0", "E1", "E2"}, {"M0", "M1", "M2", "M3"}, {"H0", "H1"}});
            auto rows = std::make_shared<StageDifficultyData>();
            // One row per stage, listing tiers in playing order. The five override entries cover
            // stages 0 to 4, so row 5 is the first one used and row 6 the last.
            rows->levels = {{{0}}, {{0, 1}}, {{1, 1}}, {{0}}, {{0}}, {{0, 1}}, {{2, 0, 1}}};
            s.m_difficultyData = rows;
        });
    }
    static char Tier(const std::string& name) { return name[0]; }
};

TEST_F(DifficultyScaleTest, OverrideListsFirstThenTierRowsWithoutInbetweens) {
    SceneHandler* h = Make(LoadType::MULTI_SCENE_DIFFICULTY_SCALE);
    h->LoadStage(0, nullptr, true);
    EXPECT_EQ(h->LoadedSceneNames().at(0), (Names{"O0", "Mid", "O0b"}));
    EXPECT_EQ(h->GetScenarioSize(0), 2);
    h->LoadStage(4, nullptr, true);
    EXPECT_EQ(h->LoadedSceneNames().at(4), (Names{"O4"}));

    h->LoadStage(5, nullptr, true);  // row 5: tiers 0, 1
    const Names& five = h->LoadedSceneNames().at(5);
    ASSERT_EQ(five.size(), 2u);
    EXPECT_EQ(Tier(five[0]), 'E');
    EXPECT_EQ(Tier(five[1]), 'M');
    // A stage built from a tier row reports 0, while an override stage reports its number of
    // entries, as stage 0 does above.
    EXPECT_EQ(h->GetScenarioSize(5), 0);

    // The loop buffer plays no part for tier rows. With seven rows and a buffer of 5 it would lead
    // to 2 + 33 % 5 = 5, but the stage takes row 6, the last one.
    h->LoadStage(40, nullptr, true);  // past the last row: row 6 again (tiers 2, 0, 1)
    const Names& forty = h->LoadedSceneNames().at(40);
    ASSERT_EQ(forty.size(), 3u);
    EXPECT_EQ(std::string() + Tier(forty[0]) + Tier(forty[1]) + Tier(forty[2]), "HEM");
}

TEST_F(DifficultyScaleTest, SameStageAndFudgeGiveTheSameScenesAndReseedTheSharedGenerator) {
    for (LoadType loader : {LoadType::MULTI_SCENE_DIFFICULTY_SCALE, LoadType::MULTI_SCENE_DIFFICULTY_AUTOSCALE}) {
        SceneHandler* h = Make(loader, 3);
        std::set<Names> picks;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Leaves the generator in a different state on each attempt. The picks must still
            // agree, because the load seeds it again from the stage and the fudge.
            engine::Random::InitState(777u + static_cast<uint32_t>(attempt));  // unrelated draws before the load
            (void)engine::Random::NextUInt();
            h->LoadStage(9, nullptr, true);
            picks.insert(h->LoadedSceneNames().at(9));
            // The shared generator continues from the stage's seed.
            const uint32_t after = engine::Random::NextUInt();
            // Replays the load by hand: seed 9 + 3 = 12, then one draw per pick. Stage 9 falls on
            // the last row with three tiers, so it takes three draws, while autoscale takes one.
            // The next number has to match the one drawn after the load, so an extra or missing
            // draw in the handler fails here.
            engine::Random::InitState(9 + 3);
            for (size_t i = 0; i < (loader == LoadType::MULTI_SCENE_DIFFICULTY_SCALE ? 3u : 1u); ++i)
                (void)engine::Random::NextUInt();
            EXPECT_EQ(after, engine::Random::NextUInt());
            h->UnloadStage(9, nullptr);
            rt.Step();
        }
        EXPECT_EQ(picks.size(), 1u);
        rt.DestroyImmediate(&h->Owner());
    }
}

TEST_F(DifficultyScaleTest, AutoScaleDrawsFromTierZeroButNeverItsLastScene) {
    SceneHandler* h = Make(LoadType::MULTI_SCENE_DIFFICULTY_AUTOSCALE);
    std::set<std::string> seen;
    // Starts at 5 because stages 0 to 4 come from the override lists. Across these 75 stages E0
    // and E1 both turn up and E2 does not, since the upper bound of the draw is one less than the
    // pool size.
    for (int stage = 5; stage < 80; ++stage) {
        h->LoadStage(stage, nullptr, true);
        const Names& names = h->LoadedSceneNames().at(stage);
        ASSERT_EQ(names.size(), 1u);
        seen.insert(names[0]);
        EXPECT_EQ(h->GetScenarioSize(stage), 1);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"E0", "E1"}));
    EXPECT_EQ(h->DifficultyArray(), (std::vector<int>{0}));

    // A pool of one always gives its only scene.
    auto single = std::make_shared<MultiSceneListData>(*h->m_multiDifficultyList);
    // A copy is changed and swapped in, so the list the handler was made with stays as it was. For
    // a pool of one, size minus one is 0 and leaves no range to draw from, so this case has to
    // come out as index 0.
    single->levels[0].scenes = {SceneReference("Only")};
    h->m_multiDifficultyList = single;
    // Stages 5 to 11 were already loaded above and not unloaded, so back() is used to read the
    // newest name.
    for (int stage = 5; stage < 12; ++stage) {
        h->LoadStage(stage, nullptr, true);
        EXPECT_EQ(h->LoadedSceneNames().at(stage).back(), "Only");
    }
}

// The id follows the same looping as the scenes: stage 9 of three entries with buffer 1 is 2 + 6 %
// 1 = 2, hence id2. The difficulty types give no id at all, even for stage 0, whose scenes come
// from an override entry that has one.
TEST_F(SceneHandlerTest, ClientIdOfAStageDependsOnTheLoadType) {
    struct Case {
        LoadType loader;
        int stage;
        std::optional<std::string> expected;
    } cases[] = {
        {LoadType::SIMPLE_SCENE, 1, "id1"},
        {LoadType::SIMPLE_SCENE, 9, "id2"},  // looped: 3 entries, buffer 1
        {LoadType::MULTI_SCENE, 0, "multi0"},
        {LoadType::MULTI_SCENE_DIFFICULTY_SCALE, 0, std::nullopt},
        {LoadType::MULTI_SCENE_DIFFICULTY_AUTOSCALE, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SceneHandler* h = MakeHandler([&](SceneHandler& s) {
            s.m_loader = c.loader;
            s.m_loopedLevelbuffer = 1;
            s.m_simple = Simple({"a", "b", "c"});
            s.m_multiOverrideList = Multi({{"x"}, {"y"}});
        });
        EXPECT_EQ(h->GetStageClientId(c.stage), c.expected);
        rt.DestroyImmediate(&h->Owner());
    }
}

// A stage that was never requested has no record, and the lookup throws out_of_range instead of
// giving an empty answer. A stage that was loaded and unloaded differs: its size can still be
// read.
TEST_F(SceneHandlerTest, QueriesForUnknownStagesFailToTheCaller) {
    SceneHandler* h = MakeHandler([](SceneHandler&) {});
    EXPECT_THROW(h->GetAllRootsForStage(3), std::out_of_range);
    EXPECT_THROW(h->GetScenarioSize(3), std::out_of_range);
}

// The level loop waits for the stage's callback: a stage whose scenes cannot be chosen is reported,
// loads its start and final scenes only, and still settles, instead of ending the game.
TEST_F(SceneHandlerTest, StageWhoseScenesCannotBeChosenIsLoggedAndStillSettles) {
    RegisterPieces({"a", "Start", "Final"});
    struct Case {
        const char* name;
        std::shared_ptr<SimpleSceneListData> list;
        int stage;
    };
    const Case cases[] = {
        {"no list for the load type", nullptr, 0},
        {"an empty list", Simple({}), 0},
        {"a negative stage index", Simple({"a"}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHandler* h = MakeHandler([&](SceneHandler& s) {
            // No load type is set here. SIMPLE_SCENE is the default, so m_simple is the list that
            // counts.
            s.m_simple = c.list;
            s.m_startScene = SceneReference("Start");
            s.m_finalScene = SceneReference("Final");
        });
        engine::LogCapture log;
        int settled = 0;
        EXPECT_NO_THROW(h->LoadStage(c.stage, [&] { ++settled; }, true));
        // The first frame is enough for the callback; the second shows that it is not called
        // again.
        rt.Step();
        rt.Step();
        EXPECT_EQ(settled, 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be chosen"));
        EXPECT_EQ(LoadedSceneOrder(), (Names{"Untitled", "Start", "Final"}));
        // The scenes are unloaded while the handler still exists to do it, because the next case
        // expects "Untitled" and its own two scenes and nothing more.
        h->UnloadAll(nullptr);
        rt.RunFrames(2);
        rt.DestroyImmediate(&h->Owner());
    }
}

// Leaving a stage in the frame it was requested (its scenes are not built yet) still unloads them all.
TEST_F(SceneHandlerTest, UnloadAllInTheFrameOfTheLoadLeavesNothingLoaded) {
    RegisterPieces({"a", "b", "Start"});
    SceneHandler* h = MakeHandler([&](SceneHandler& s) {
        s.m_loader = LoadType::MULTI_SCENE;
        s.m_multiOverrideList = Multi({{"a", "b"}});
        s.m_startScene = SceneReference("Start");
    });
    int cleaned = 0;
    // No frame runs between the two calls, so the three scenes are requested but not live. The
    // unload has to reach them as well, or they would appear in the next frame with no record left
    // to remove them by.
    h->LoadStage(0, nullptr, true);
    h->UnloadAll([&] { ++cleaned; });
    rt.RunFrames(3);
    EXPECT_EQ(cleaned, 1);
    EXPECT_EQ(LoadedSceneOrder(), (Names{"Untitled"}));
    EXPECT_TRUE(h->LoadedSceneNames().empty());
}

// Stage plus fudge near the top of the int range wraps as unsigned arithmetic does: the picks stay
// deterministic and nothing overflows.
TEST_F(SceneHandlerTest, DifficultySeedNearTheTopOfTheRangeWraps) {
    RegisterPieces({"o", "t0", "t1", "t2", "t3"});
    SceneHandler* h = MakeHandler([&](SceneHandler& s) {
        s.m_loader = LoadType::MULTI_SCENE_DIFFICULTY_AUTOSCALE;
        s.m_multiOverrideList = Multi({{"o"}});
        s.m_multiDifficultyList = Multi({{"t0", "t1", "t2", "t3"}});
        s.m_randomSeedFudge = 1000;
    });
    const int stage = std::numeric_limits<int>::max() - 10;
    h->LoadStage(stage, nullptr, true);
    const Names picked = h->LoadedSceneNames().at(stage);
    // The stage is 2147483637, and adding 1000 passes the int limit, but as uint32_t the sum is
    // 2147484637. Range(0, 3) repeats the handler's draw for a pool of four, whose last scene is
    // left out.
    engine::Random::InitState(static_cast<uint32_t>(stage) + 1000u);
    const int expected = engine::Random::Range(0, 3);
    EXPECT_EQ(picked.back(), "t" + std::to_string(expected));
}

TEST_F(SceneHandlerTest, UnloadableSceneNameIsRecordedAndRegistersNoRoot) {
    RegisterPiece("Real");
    SceneHandler* h = MakeHandler([&](SceneHandler& s) {
        s.m_loader = LoadType::MULTI_SCENE;
        // Ghost is not registered, so its load fails. The names record what was asked for and keep
        // it, while the roots hold what arrived, which is the one from Real.
        s.m_multiOverrideList = Multi({{"Real", "Ghost"}});
    });
    engine::LogCapture log;
    h->LoadStage(0, nullptr, true);
    rt.Step();
    EXPECT_EQ(h->LoadedSceneNames().at(0), (Names{"Real", "Ghost"}));
    EXPECT_EQ(h->GetAllRootsForStage(0).size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Ghost"));
    // Unloading skips the name that never loaded without a complaint from the engine.
    log.Clear();
    h->UnloadAll(nullptr);
    rt.Step();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(rt.GetSceneByName("Real"), nullptr);
}

// ------------------------------------------------------------ single scenes and client ids

TEST_F(SceneHandlerTest, LoadSceneByNamePlacesOneSceneWithoutStartFinalOrOffset) {
    RegisterPieces({"Start", "Final", "Lone"});
    RegisterPiece("Lead", {{0, 0, 0}, {0, 0, 30}});
    SceneHandler* h = MakeHandler([&](SceneHandler& s) {
        s.m_sceneStartOffset = {0, 0, 1};
        s.m_startScene = SceneReference("Start");
        s.m_finalScene = SceneReference("Final");
        s.m_simple = Simple({"Lead"});
    });
    int called = 0;
    // The fourth argument starts again at the origin, and the last one reuses the start of the
    // latest stage. No scenario size is stored for a scene loaded this way, so stage 3 is absent
    // from StageSizes.
    h->LoadSceneByName(3, "Lead", [&] { ++called; }, true, false);
    EXPECT_EQ(h->LoadedSceneNames().at(3), (Names{"Lead"}));
    EXPECT_EQ(h->StageSizes().count(3), 0u);
    rt.Step();
    EXPECT_EQ(called, 1);
    ExpectNear(RootOf("Lead")->GetTransform().Position(), {0, 0, 0});  // no offset at the start
    // The offset is left out before the scene but still added after it: 30 + 1 = 31.
    ExpectNear(h->PositionForNextRoot(), {0, 0, 31});

    h->LoadSceneByName(4, "Lone", nullptr, false, false);  // continues: last start = next point
    ExpectNear(h->LastStageStartlPosition(), {0, 0, 31});
    rt.Step();
    ExpectNear(RootOf("Lone")->GetTransform().Position(), {0, 0, 31});

    // Lone is 10 long, so the first copy at 31 moved the next point to 31 + 10 + 1 = 42. With the
    // last argument true, the new copy goes to 31 instead, the same place as the first.
    h->LoadSceneByName(5, "Lone", nullptr, false, true);  // put where the last stage began
    rt.Step();
    ExpectNear(RootOf("Lone", 1)->GetTransform().Position(), {0, 0, 31});
}

TEST_F(SceneHandlerTest, LoadByClientIdRefusalsLogTheMessageAndChangeNothing) {
    struct Case {
        LoadType loader;
        std::string clientId;
        std::string message;
    } cases[] = {
        {LoadType::MULTI_SCENE, "id0", "LoadSceneByClientID currently only works with SIMPLE_SCENE"},
        {LoadType::MULTI_SCENE_DIFFICULTY_SCALE, "id0", "LoadSceneByClientID currently only works with SIMPLE_SCENE"},
        {LoadType::SIMPLE_SCENE, "nope", "No stage could be found with clientID of:nope"},
    };
    RegisterPiece("A");
    for (const Case& c : cases) {
        SceneHandler* h = MakeHandler([&](SceneHandler& s) {
            s.m_loader = c.loader;
            s.m_simple = Simple({"A"});
            s.m_multiOverrideList = Multi({{"A"}});
        });
        engine::LogCapture log;
        int called = 0;
        // The request is for stage 6, so a current stage that is still 0 shows that the refusal
        // came before any state was changed. The callback is not called either: a caller that
        // waits for it gets only the log line.
        h->LoadStageByClientID(6, c.clientId, [&] { ++called; }, false, false);
        rt.RunFrames(2);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.message);
        EXPECT_EQ(called, 0);
        EXPECT_EQ(h->CurrentLoadingStage(), 0);
        EXPECT_TRUE(h->LoadedSceneNames().empty());
        ExpectNear(h->PositionForNextRoot(), {0, 0, 0});
        rt.DestroyImmediate(&h->Owner());
    }
}

TEST_F(SceneHandlerTest, LoadByClientIdLoadsTheLastEntryWithThatId) {
    RegisterPieces({"First", "Second"});
    SceneHandler* h = MakeHandler([&](SceneHandler& s) {
        auto list = std::make_shared<SimpleSceneListData>();
        list->levels = {{"dup", SceneReference("First")}, {"dup", SceneReference("Second")}};
        s.m_simple = list;
    });
    int called = 0;
    h->LoadStageByClientID(2, "dup", [&] { ++called; }, true, false);
    rt.Step();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(h->LoadedSceneNames().at(2), (Names{"Second"}));
    EXPECT_NE(rt.GetSceneByName("Second"), nullptr);
}

// ------------------------------------------------------------ unloading

TEST_F(SceneHandlerTest, UnloadAllWithNothingLoadedCallsBackNextFrame) {
    SceneHandler* h = MakeHandler([&](SceneHandler& s) { s.m_simple = Simple({"A"}); });
    int called = 0;
    // Even with nothing to unload, the callback waits for the next frame, so a caller can rely on
    // UnloadAll returning before the callback runs.
    h->UnloadAll([&] { ++called; });
    EXPECT_EQ(called, 0);
    rt.Step();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(h->LoadedSceneNames().empty());
    EXPECT_TRUE(h->LoadedSceneRoots().empty());
}

TEST_F(SceneHandlerTest, UnloadStageDestroysRootsAndScenesThenCallsBackOneFrameLater) {
    RegisterPieces({"Start", "L0", "L1"});
    SceneHandler* h = MakeHandler([&](SceneHandler& s) {
        s.m_startScene = SceneReference("Start");
        s.m_simple = Simple({"L0", "L1"});
    });
    h->LoadStage(0, nullptr, true);
    rt.Step();
    h->LoadStage(1, nullptr, false);
    rt.Step();
    // A Ref turns false once its object is destroyed, so it can be tested after the unload, where
    // a raw pointer would dangle.
    engine::Ref<SceneRoot> l0(RootOf("L0"));
    engine::Ref<SceneRoot> l1(RootOf("L1"));
    ASSERT_TRUE(l0 && l1);

    int called = 0;
    h->UnloadStage(0, [&] { ++called; });
    // The stage's names and roots are dropped from the records during the call, while the objects,
    // the scenes and the callback follow in the next frame.
    EXPECT_EQ(h->LoadedSceneNames().count(0), 0u);
    EXPECT_EQ(h->LoadedSceneRoots().count(0), 0u);
    EXPECT_EQ(h->GetScenarioSize(0), 0);  // stage sizes are never cleared
    EXPECT_TRUE(l0);                      // destruction waits for the end of the frame
    rt.Step();
    EXPECT_FALSE(l0);
    EXPECT_TRUE(l1);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(LoadedSceneOrder(), (Names{"Untitled", "Start", "L1"}));  // stage 1's own start scene stays

    h->UnloadAll([&] { ++called; });
    rt.Step();
    EXPECT_EQ(called, 2);
    EXPECT_FALSE(l1);
    EXPECT_EQ(LoadedSceneOrder(), (Names{"Untitled"}));
    EXPECT_TRUE(h->LoadedSceneNames().empty());
}

TEST_F(SceneHandlerTest, UnloadStageWithoutRootsStillUnloadsItsScenesAndForgetsTheStage) {
    RegisterBare("Bare");
    SceneHandler* h = MakeHandler([&](SceneHandler& s) { s.m_simple = Simple({"Bare"}); });
    h->LoadStage(0, nullptr, true);
    rt.Step();
    // Without a SceneRoot the stage has an entry in the names but none in the roots. UnloadStage
    // must not take the missing roots entry to mean that there is nothing to unload.
    EXPECT_EQ(h->LoadedSceneRoots().count(0), 0u);
    int called = 0;
    h->UnloadStage(0, [&] { ++called; });
    rt.Step();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(h->LoadedSceneNames().empty());
    EXPECT_EQ(rt.GetSceneByName("Bare"), nullptr) << "unloaded by name: nothing else would ever unload it";
}

// Roots are filed under the stage requested last at the time they come up, not under the one that
// asked for them. To keep the roots of two stages apart, a frame has to run between the two loads,
// as the test of two joined stages does.
TEST_F(SceneHandlerTest, RootsRegisterUnderTheLatestLoadRequest) {
    RegisterPieces({"A", "B"});
    SceneHandler* h = MakeHandler([&](SceneHandler& s) { s.m_simple = Simple({"A", "B"}); });
    h->LoadStage(0, nullptr, true);
    h->LoadStage(1, nullptr, true);  // same frame: both scenes' roots arrive after this request
    rt.Step();
    EXPECT_EQ(h->LoadedSceneRoots().count(0), 0u);
    EXPECT_EQ(h->GetAllRootsForStage(1).size(), 2u);
}

// ------------------------------------------------------------ settings

TEST_F(SceneHandlerTest, SettingsReadFromJsonResources) {
    rt.RegisterResource("list.json", R"({"levels": [{"clientId": "a", "scene": "A"}, {"clientId": "b", "scene": "B"}]})");
    rt.RegisterResource("settings.json", R"({"loader": "SIMPLE_SCENE", "sceneStartOffset": [0, 0, 3],
        "randomSeedFudge": 7, "loopedLevelbuffer": 500, "useOrientation": true, "startScene": "S",
        "finalScene": "F", "simple": "list.json"})");
    rt.RegisterResource("bad-loader.json", R"({"loader": "SOMETIMES"})");
    rt.RegisterResource("bad-list.json", R"({"simple": "missing.json", "randomSeedFudge": 99})");
    // The settings are read inside configure so that Init works on the loaded list: 500 ends up as
    // 2, its length. A failing ASSERT in a lambda leaves the lambda alone, so the checks below
    // would still run.
    SceneHandler* h = MakeHandler([&](SceneHandler& s) { ASSERT_TRUE(s.LoadSettings(rt, "settings.json")); });
    EXPECT_EQ(h->m_loopedLevelbuffer, 2);  // clamped, then reduced to the list
    EXPECT_EQ(h->m_randomSeedFudge, 7);
    EXPECT_TRUE(h->IsUsingOrientation());
    EXPECT_EQ(h->m_startScene.GetName(), "S");
    EXPECT_FALSE(h->m_inbetweenScene.Exists());
    ExpectNear(h->m_sceneStartOffset, {0, 0, 3});
    ASSERT_TRUE(h->m_simple);
    EXPECT_EQ(h->m_simple->levels.size(), 2u);

    engine::LogCapture log;
    // An unknown load type name, a list that cannot be loaded and a missing resource each fail the
    // whole read. The 99 in bad-list.json is a valid number, yet the fudge stays at 7, because a
    // failed read applies nothing.
    EXPECT_FALSE(h->LoadSettings(rt, "bad-loader.json"));
    EXPECT_FALSE(h->LoadSettings(rt, "bad-list.json"));
    EXPECT_FALSE(h->LoadSettings(rt, "absent.json"));
    EXPECT_EQ(h->m_randomSeedFudge, 7);  // a failed read leaves the fields alone
    EXPECT_EQ(h->m_simple->levels.size(), 2u);
    EXPECT_TRUE(log.Contains("SOMETIMES"));
}

// A bad value in the settings keeps its field, with one line naming the file and the key, instead of
// a bare type error or a number past the field's type.
TEST_F(SceneHandlerTest, BadSettingsValuesKeepTheirFieldsWithALine) {
    // 1e39 is past the largest float, about 3.4e38, and 1e308 is past the int range; the other bad
    // values have the wrong JSON type. A loader given as a number keeps its field and the read
    // still succeeds, whereas an unknown name such as "SOMETIMES" fails it. The valid finalScene
    // is applied along with the refusals.
    rt.RegisterResource("odd.json", R"({"sceneStartOffset": [0, 1e39, 0], "randomSeedFudge": 1e308,
        "loopedLevelbuffer": "many", "useOrientation": 1, "startScene": 5, "finalScene": "F", "loader": 2})");
    SceneHandler* h = MakeHandler([&](SceneHandler& s) {
        s.m_simple = Simple({"A", "B", "C"});
        s.m_randomSeedFudge = 3;
        s.m_loopedLevelbuffer = 2;
        s.m_startScene = SceneReference("S");
    });
    engine::LogCapture log;
    EXPECT_TRUE(h->LoadSettings(rt, "odd.json"));
    ExpectNear(h->m_sceneStartOffset, {0, 0, 0});
    EXPECT_EQ(h->m_randomSeedFudge, 3);
    EXPECT_EQ(h->m_loopedLevelbuffer, 2);
    EXPECT_FALSE(h->IsUsingOrientation());
    EXPECT_EQ(h->m_startScene.GetName(), "S");
    EXPECT_EQ(h->m_finalScene.GetName(), "F");
    EXPECT_EQ(h->LoadingType(), SceneHandler::LoadType::SIMPLE_SCENE);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 6);
    for (const char* key : {"sceneStartOffset", "randomSeedFudge", "loopedLevelbuffer", "useOrientation", "startScene", "loader"})
        EXPECT_TRUE(log.Contains(std::string("odd.json: \"") + key + "\" must be")) << key;
}

// ------------------------------------------------------------ SceneHelper

TEST_F(SceneHandlerTest, SceneHelperRefusesUnknownAndUnloadedScenes) {
    // The helper checks before it asks the engine, so a refusal is a plain false and the error
    // count at the end stays 0.
    RegisterPiece("Known");
    SceneHandler* h = MakeHandler([&](SceneHandler& s) { s.m_simple = Simple({"Known"}); });
    (void)h;
    engine::LogCapture log;
    EXPECT_TRUE(OVGameplay::SceneHelper::IsSceneValid("Known"));
    EXPECT_FALSE(OVGameplay::SceneHelper::IsSceneValid("Unknown"));
    EXPECT_FALSE(OVGameplay::SceneHelper::LoadSceneByName("Unknown", engine::LoadSceneMode::Additive));
    EXPECT_FALSE(OVGameplay::SceneHelper::UnloadScene("Known"));  // not loaded yet
    EXPECT_TRUE(OVGameplay::SceneHelper::LoadSceneByName("Known", engine::LoadSceneMode::Additive));
    rt.Step();
    EXPECT_TRUE(OVGameplay::SceneHelper::UnloadScene("Known"));
    // The first unload is still pending in this frame, so the scene may be listed as loaded;
    // asking again has to be refused all the same.
    EXPECT_FALSE(OVGameplay::SceneHelper::UnloadScene("Known"));  // already on its way out
    rt.Step();
    EXPECT_EQ(rt.GetSceneByName("Known"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
