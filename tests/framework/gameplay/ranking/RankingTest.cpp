/*
 * Exercises the player ranking, the rows and widgets that draw it, and the AI name lists. Players
 * join a static list; points only mark a change, and the sort with its one announcement comes when
 * the runtime steps a frame. So the tests change points, call StepFor, then read the list or the
 * row texts. The ranking and the name lists are static and outlive a test, which is why the
 * fixtures reset them before each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/gameplay/ranking/RandomAINameManager.h"
#include "framework/gameplay/ranking/Ranking.h"
#include "framework/gameplay/ranking/RankingCell.h"
#include "framework/gameplay/ranking/RankingWidget.h"

using namespace OVGameplay;

namespace {

struct RankingFixture : ::testing::Test {
    engine::Runtime rt;
    int changes = 0;

    void SetUp() override {
        // Players left in the static list by another test would otherwise show up in this one's
        // order.
        Ranking::Clear();
        // The listener captures this and is registered under the same key, so TearDown must remove
        // it before the fixture dies or the static event would call into a dead object.
        Ranking::RankingChanged.Add(this, [this] { ++changes; });
    }
    void TearDown() override {
        Ranking::RankingChanged.Remove(this);
        Ranking::Clear();
    }
    // Makes a player on its own scene object. The list is only in its proper order after the next
    // StepFor.
    RankedPlayer* Player(const std::string& name, int points, bool local = false) {
        auto* p = rt.CreateObject(name)->AddComponent<RankedPlayer>();
        p->Init(name, local);
        p->SetPoints(points);
        return p;
    }
    // Reads the list as it stands without sorting it, so a call before StepFor shows the old
    // order.
    static std::vector<std::string> Order() {
        std::vector<std::string> out;
        for (RankedPlayer* p : Ranking::RankedPlayers()) out.push_back(p->Name());
        return out;
    }
};

TEST_F(RankingFixture, OrderCases) {
    struct Entry {
        std::string name;
        int points;
        bool local;
    };
    struct Case {
        const char* what;
        std::vector<Entry> players;  // registration order
        std::vector<std::string> expected;
    };
    // The keys are points descending, then local before others, then name descending by bytes.
    // With L1, X, L2 and L3 all at 4, the three local players come before X and then sort among
    // themselves as L3, L2, L1. The UTF-8 names begin with bytes EB, E6 and E3, all above the 4D
    // of "Mia". In the last case INT_MAX minus INT_MIN does not fit an int, so the points must be
    // compared, not subtracted.
    const std::vector<Case> cases = {
        {"more points first", {{"A", 5, false}, {"B", 9, false}, {"C", 7, false}}, {"B", "C", "A"}},
        {"a tie goes to the local player whatever the names", {{"Zed", 10, false}, {"Amy", 10, true}}, {"Amy", "Zed"}},
        {"a tie without a local player: the later name first", {{"Anna", 3, false}, {"Bob", 3, false}}, {"Bob", "Anna"}},
        {"byte order: lower case after upper case", {{"Bob", 3, false}, {"alice", 3, false}}, {"alice", "Bob"}},
        {"two local players at a tie fall back to the names",
         {{"L1", 4, true}, {"X", 4, false}, {"L2", 4, true}, {"L3", 4, true}},
         {"L3", "L2", "L1", "X"}},
        {"names in three scripts order by code point", {{"Mia", 1, false}, {"さくら", 1, false}, {"李明", 1, false}, {"민준", 1, false}},
         {"민준", "李明", "さくら", "Mia"}},
        {"extreme points do not overflow", {{"Low", INT_MIN, false}, {"High", INT_MAX, false}, {"Zero", 0, false}},
         {"High", "Zero", "Low"}},
    };
    for (const Case& c : cases) {
        Ranking::Clear();
        std::vector<RankedPlayer*> made;
        for (const Entry& e : c.players) made.push_back(Player(e.name, e.points, e.local));
        rt.StepFor(0.016f);
        EXPECT_EQ(Order(), c.expected) << c.what;
        // The runtime outlives the case, so its players are destroyed here and do not pile up over
        // the table.
        for (RankedPlayer* p : made) rt.DestroyImmediate(&p->Owner());
    }
}

TEST_F(RankingFixture, EqualPlayersKeepTheirPlacesFromFrameToFrame) {
    // Same points and name, neither local: nothing tells them apart, so they must not swap.
    RankedPlayer* first = Player("Twin", 5);
    RankedPlayer* second = Player("Twin", 5);
    Player("Other", 1);
    for (int frame = 0; frame < 5; ++frame) {
        // Adding zero leaves both at 5, so the tie holds in every frame and registration order has
        // to decide.
        first->AddPoints(0);
        rt.StepFor(0.016f);
        ASSERT_EQ(Ranking::RankedPlayers()[0], first) << frame;
        ASSERT_EQ(Ranking::RankedPlayers()[1], second) << frame;
    }
}

TEST_F(RankingFixture, ManyChangesInOneFrameSortAndAnnounceOnceAtItsEnd) {
    RankedPlayer* a = Player("A", 0);
    RankedPlayer* b = Player("B", 0);
    rt.StepFor(0.016f);
    // Creating the players may already have announced a change; from here only the later ones
    // count.
    changes = 0;
    // A ends at 6 and B at 3, although B leads 3 to 1 after the second call. A sort per change
    // would pass through that order.
    a->AddPoints(1);
    b->AddPoints(3);
    a->AddPoints(5);
    EXPECT_EQ(changes, 0);
    // B before A is left over from the tie at 0, where the later name goes first.
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A"}));  // not sorted before the frame ends
    rt.StepFor(0.016f);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B"}));
    rt.StepFor(0.016f);
    // A frame without a scored change announces nothing.
    EXPECT_EQ(changes, 1);
    // Init and Reset change nothing visible until a scored change.
    a->Reset();
    rt.StepFor(0.016f);
    EXPECT_EQ(changes, 1);
}

TEST_F(RankingFixture, DestroyedPlayersLeaveTheListWithoutASort) {
    RankedPlayer* a = Player("A", 2);
    Player("B", 1);
    rt.StepFor(0.016f);
    changes = 0;
    rt.DestroyImmediate(&a->Owner());
    // Read before any frame has run: the player leaves the list during its destruction, and the
    // rest are already in order.
    EXPECT_EQ(Order(), std::vector<std::string>{"B"});
    rt.StepFor(0.016f);
    // Listeners are not told of a removal; they hear of it with the next scored change.
    EXPECT_EQ(changes, 0);
}

// --- rows

struct Row {
    // Plain pointers to components on objects the runtime made; a Row frees nothing.
    RankingCell* cell;
    engine::ui::Text* name;
    engine::ui::Text* points;
    engine::ui::Text* position;
    engine::ui::Image* icon;
    engine::ui::Image* background;
};

// Builds a row by hand: the cell and the background sit on the row object, the texts and the icon
// on children of it, and the cell is then wired to all five.
Row MakeRow(engine::Runtime& rt, const std::string& label) {
    engine::SceneObject* o = rt.CreateObject(label);
    auto* cell = o->AddComponent<RankingCell>();
    auto child = [&](const char* n) { return rt.CreateObject(n, &o->GetTransform()); };
    // The braces fill Row in declaration order. The three texts share a type, so swapping two of
    // them would still compile and put values in the wrong label.
    Row row{cell, child("Name")->AddComponent<engine::ui::Text>(), child("Points")->AddComponent<engine::ui::Text>(),
            child("Position")->AddComponent<engine::ui::Text>(), child("Icon")->AddComponent<engine::ui::Image>(),
            o->AddComponent<engine::ui::Image>()};
    cell->m_nameText = row.name;
    cell->m_pointsText = row.points;
    cell->m_positionText = row.position;
    cell->m_icon = row.icon;
    cell->m_background = row.background;
    return row;
}

// The largest font size is 40 less 2 per position, but never below the minimum: position 4 gives
// 32, while position 30 would give -20 and stays at 12.
TEST_F(RankingFixture, ARowShowsNamePointsPositionPodiumColourAndShrinksNoFurtherThanTheMinimum) {
    Row row = MakeRow(rt, "Row");
    RankedPlayer* p = Player("Kai", 120, true);
    row.name->m_fontSize = 40.f;
    row.name->m_bestFitMinSize = 12.f;
    row.cell->m_fontSizeChangePerPosition = 2;
    row.cell->m_colorLocalPlayerDifferent = true;
    struct Case {
        int position;
        glm::vec4 icon;
        float maxSize;
    };
    // The expected colours are read from the cell itself, so the table holds whatever its defaults
    // are.
    const RankingCell& c = *row.cell;
    for (const Case& k : std::vector<Case>{{0, c.m_firstColor, 40.f}, {1, c.m_secondColor, 38.f}, {2, c.m_thirdColor, 36.f},
                                           {4, c.m_normalColor, 32.f}, {30, c.m_normalColor, 12.f}}) {
        // The same row is filled again and again, and each size must start from the base of 40.
        // Shrinking the previous result would give 34 at position 2 instead of 36.
        row.cell->Init(*p, k.position);
        EXPECT_EQ(row.icon->m_color, k.icon) << k.position;
        EXPECT_FLOAT_EQ(row.name->m_bestFitMaxSize, k.maxSize) << k.position;
        // Positions count from 0 in code and from 1 on screen.
        EXPECT_EQ(row.position->GetText(), std::to_string(k.position + 1));
    }
    EXPECT_EQ(row.name->GetText(), "Kai");
    EXPECT_EQ(row.points->GetText(), "120pts");
    // The icon colour follows the position, while background and text take the local player's
    // colours because the player is local and the option is on.
    EXPECT_EQ(row.background->m_color, c.m_playeBackgroundrColor);
    EXPECT_EQ(row.name->m_color, c.m_playerTextColor);

    row.cell->m_pointsFormat = "{1} {0} / {0}";
    // Each {0} is replaced, and any other placeholder stays as written.
    EXPECT_EQ(row.cell->FormatPoints(7), "{1} 7 / 7");
}

struct WidgetFixture : RankingFixture {
    std::vector<Row> rows;
    Row extra{};
    RealTimeRankingWidget* widget = nullptr;

    // Makes the visible rows, the extra row and then the widget that refers to them.
    void Build(int count) {
        for (int i = 0; i < count; ++i) rows.push_back(MakeRow(rt, "Row" + std::to_string(i)));
        extra = MakeRow(rt, "Extra");
        // The widget's fields are filled inside the batch, so its references are complete when the
        // batch closes.
        rt.BeginBatch();
        widget = rt.CreateObject("Widget")->AddComponent<RealTimeRankingWidget>();
        for (Row& r : rows) widget->m_elements.emplace_back(r.cell);
        widget->m_extraElement = extra.cell;
        rt.EndBatch();
    }
    bool Shown(const Row& r) const { return r.cell->Owner().ActiveSelf(); }
};

TEST_F(WidgetFixture, TheExtraRowShowsTheLocalPlayerOnlyWhenBelowTheVisibleRows) {
    Build(5);
    std::vector<RankedPlayer*> players;
    // Points run from 100 down to 30. P6, the local player, has 40 and is seventh, two places
    // below the last of the five rows.
    for (int i = 0; i < 8; ++i) players.push_back(Player("P" + std::to_string(i), 100 - i * 10, i == 6));
    rt.StepFor(0.016f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i].name->GetText(), "P" + std::to_string(i));
    EXPECT_TRUE(Shown(extra));
    EXPECT_EQ(extra.name->GetText(), "P6");
    EXPECT_EQ(extra.position->GetText(), "7");

    // 85 falls between P1 with 90 and P2 with 80, which puts P6 at index 2, inside the visible
    // rows.
    players[6]->SetPoints(85);  // third now
    rt.StepFor(0.016f);
    EXPECT_EQ(rows[2].name->GetText(), "P6");
    EXPECT_FALSE(Shown(extra));

    // The local player leaves: the extra row hides instead of showing its old content.
    players[6]->SetPoints(0);
    rt.StepFor(0.016f);
    // The extra row must be showing at this point, or finding it hidden at the end would prove
    // nothing.
    ASSERT_TRUE(Shown(extra));
    rt.DestroyImmediate(&players[6]->Owner());
    // A removal raises no change by itself, so another player's point brings the announcement.
    players[0]->AddPoints(1);
    rt.StepFor(0.016f);
    EXPECT_FALSE(Shown(extra));
}

TEST_F(WidgetFixture, FewerPlayersThanRowsHideTheRest) {
    Build(5);
    Player("Solo", 1, true);
    rt.StepFor(0.016f);
    EXPECT_TRUE(Shown(rows[0]));
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(Shown(rows[i])) << i;
    // The only player is local but already has the first row, so the extra row is not needed.
    EXPECT_FALSE(Shown(extra));
}

// Here the players are registered and sorted before the widget exists, and the widget copies one
// model row for each of them.
TEST_F(RankingFixture, TheBuildOnceWidgetMakesARowPerPlayerInOrder) {
    Player("Low", 1);
    Player("High", 9);
    rt.StepFor(0.016f);
    Row model = MakeRow(rt, "Model");
    // The model serves only as a template and should not appear as a row itself.
    model.cell->Owner().SetActive(false);
    engine::SceneObject* layout = rt.CreateObject("Layout");
    rt.BeginBatch();
    auto* widget = rt.CreateObject("Widget")->AddComponent<RankingWidget>();
    widget->m_cellModel = &model.cell->Owner();
    widget->m_layout = layout;
    rt.EndBatch();
    rt.StepFor(0.016f);
    // An assert, because the lookups below need both children.
    ASSERT_EQ(layout->GetTransform().ChildCount(), 2);
    // Reads the text through the copy's own cell. If the copies still pointed at the model's text,
    // both would return the same name.
    auto nameOf = [&](int i) { return layout->GetTransform().GetChild(i)->Owner().GetComponent<RankingCell>()->m_nameText->GetText(); };
    EXPECT_EQ(nameOf(0), "High");
    EXPECT_EQ(nameOf(1), "Low");
}

// --- names

struct NameFixture : ::testing::Test {
    void SetUp() override {
        std::vector<std::string> list, restricted;
        // Each entry carries its own index, so a returned name tells which position was read. The
        // two lengths differ on purpose, as both lists share one cursor.
        for (int i = 0; i < 255; ++i) list.push_back("n" + std::to_string(i));
        for (int i = 0; i < 271; ++i) restricted.push_back("r" + std::to_string(i));
        RandomAINameManager::SetNameLists(list, restricted);
        // The cursor is static too and would otherwise start where the previous test left it.
        RandomAINameManager::SetCurrentIndex(0);
    }
};

TEST_F(NameFixture, TheSharedCursorWrapsAtTheLengthOfTheListRead) {
    std::vector<std::string> seen;
    for (int i = 0; i < 255; ++i) seen.push_back(RandomAINameManager::GetRandomName());
    EXPECT_EQ(seen, RandomAINameManager::NameList());
    EXPECT_EQ(RandomAINameManager::GetRandomName(), "n0");

    // 260 is valid for the 271 restricted names. The next read finds the cursor at 261, past the
    // 255 plain names, and starts over at n0; a modulo would have given n6.
    RandomAINameManager::SetCurrentIndex(260);
    EXPECT_EQ(RandomAINameManager::GetRandomNameRestricted(), "r260");
    EXPECT_EQ(RandomAINameManager::CurrentIndex(), 261);
    EXPECT_EQ(RandomAINameManager::GetRandomName(), "n0");
    RandomAINameManager::SetCurrentIndex(270);
    EXPECT_EQ(RandomAINameManager::GetRandomNameRestricted(), "r270");
    EXPECT_EQ(RandomAINameManager::GetRandomNameRestricted(), "r0");
}

TEST_F(NameFixture, ASeededShuffleIsOneCycleAndRepeats) {
    const auto before = RandomAINameManager::NameList();
    RandomAINameManager::ShuffleList(42);
    const auto once = RandomAINameManager::NameList();
    // A shuffle that forms a single cycle moves every entry, so none may be found at its old
    // index.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NE(once[i], before[i]) << "entry " << i << " stayed in place";
    auto sorted = once;
    std::sort(sorted.begin(), sorted.end());
    auto expected = before;
    std::sort(expected.begin(), expected.end());
    // Equal sorted copies show that no name was lost or doubled.
    EXPECT_EQ(sorted, expected);

    // The original order has to be restored first, since the same seed applied to the shuffled
    // list would give a different result.
    SetUp();
    RandomAINameManager::ShuffleList(42);
    EXPECT_EQ(RandomAINameManager::NameList(), once);

    // An empty list yields an empty name and can be shuffled without harm; with one entry, any
    // cursor position leads to that entry.
    RandomAINameManager::SetNameLists({}, {"only"});
    EXPECT_EQ(RandomAINameManager::GetRandomName(), "");
    RandomAINameManager::ShuffleList(0);
    EXPECT_EQ(RandomAINameManager::GetRandomNameRestricted(), "only");
}

}  // namespace
