// The showcase scene: tabs open panels by pointer, each on a fresh root, with the panel's line.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/showcase/ShowcaseScene.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"
#include "framework/audio/AudioAutoButton.h"
#include "framework/boot/GameStart.h"
#include "game/showcase/ShowcaseBoard.h"
#include "support/ShowcasePanelRig.h"
#include "support/ContentRig.h"

namespace {

struct ShowcaseWorld {
    engine::LogCapture log;
    engine::Runtime rt;
    std::vector<int> builds = std::vector<int>(3, 0);

    explicit ShowcaseWorld(int first = 0) {
        std::vector<content::ShowcasePanel> panels;
        for (int i = 0; i < 3; ++i) {
            const std::string name = std::string(1, static_cast<char>('A' + i));
            panels.push_back({name, "panel " + name, [this, i, name](engine::Runtime& r, engine::Transform& root) {
                ++builds[static_cast<size_t>(i)];
                r.CreateObject("Thing " + name, &root);
            }});
        }
        content::RegisterShowcaseScene(rt, std::move(panels), first);
        rt.LoadSceneAsync(content::SHOWCASE_SCENE, engine::LoadSceneMode::Single);
        rt.Step();
    }
    ShowcaseBoard& Board() { return *rt.FindObjectOfType<ShowcaseBoard>(); }
    void Tap(glm::vec2 pixel) {
        rt.GetInput().PointerDown(0, pixel);
        rt.Step();
        rt.GetInput().PointerUp(0, pixel);
        rt.Step();
    }
};

// At the default 540x960 screen the tab bar is five 216-unit columns at half scale, 20 units
// below the top edge: tab i's centre is at pixel x 54 + 108·i, y 960 − 32.5.
glm::vec2 TabPixel(int i) { return {54.f + 108.f * static_cast<float>(i), 927.f}; }

}  // namespace

TEST(ShowcaseScene, TappingATabRebuildsThePanelOnAFreshRootAndShowsItsLine) {
    ShowcaseWorld w;
    ShowcaseBoard& board = w.Board();
    EXPECT_EQ(board.Current(), 0);
    EXPECT_EQ(board.m_label->GetText(), "panel A");
    EXPECT_NE(w.rt.Find("Thing A"), nullptr);
    engine::Ref<engine::SceneObject> firstRoot(&board.PageRoot()->Owner());

    w.Tap(TabPixel(2));
    EXPECT_EQ(board.Current(), 2);
    EXPECT_EQ(board.m_label->GetText(), "panel C");
    EXPECT_FALSE(firstRoot) << "the old panel's root is destroyed";
    EXPECT_EQ(w.rt.Find("Thing A"), nullptr);
    EXPECT_NE(w.rt.Find("Thing C"), nullptr);
    EXPECT_EQ(w.builds, (std::vector<int>{1, 0, 1}));

    // The open tab is the highlighted one.
    EXPECT_EQ(board.m_tabs[2]->m_color, board.m_openTabColor);
    EXPECT_EQ(board.m_tabs[0]->m_color, board.m_tabColor);

    // Tapping the open tab starts that panel over; a tap beside the bar opens nothing.
    w.Tap(TabPixel(2));
    EXPECT_EQ(w.builds, (std::vector<int>{1, 0, 2}));
    w.Tap({270.f, 480.f});
    EXPECT_EQ(board.Current(), 2);
    EXPECT_EQ(w.log.Count(engine::LogLevel::Error), 0);
}

TEST(ShowcaseScene, OpensTheRequestedPanelFirstAndIgnoresIndexesOutsideTheList) {
    ShowcaseWorld w(1);
    EXPECT_EQ(w.Board().Current(), 1);
    EXPECT_EQ(w.builds, (std::vector<int>{0, 1, 0}));
    w.Board().Open(3);
    w.Board().Open(-1);
    EXPECT_EQ(w.Board().Current(), 1);
    EXPECT_EQ(w.builds, (std::vector<int>{0, 1, 0}));
}

TEST(ShowcaseScene, EveryPanelHasAUniqueNameAndALine) {
    std::vector<content::ShowcasePanel> panels = content::ShowcasePanels();
    ASSERT_FALSE(panels.empty());
    for (size_t i = 0; i < panels.size(); ++i) {
        EXPECT_FALSE(panels[i].line.empty()) << panels[i].name;
        EXPECT_TRUE(panels[i].build) << panels[i].name;
        EXPECT_EQ(content::FindShowcasePanel(panels, panels[i].name), static_cast<int>(i)) << "duplicate " << panels[i].name;
    }
    EXPECT_EQ(content::FindShowcasePanel(panels, "no such panel"), -1);
}

TEST(ShowcaseScene, LeavingTheMotionPanelEndsItsRoutinesOnTheSharedRunner) {
    // The motion panel's loops run on the shared runner, which outlives the panel: destroying the
    // panel's objects must end them quietly, with no write through a dead target.
    engine::LogCapture log;
    auto owned = testsupport::MakeContentRuntime();
    engine::Runtime& rt = *owned;
    std::vector<content::ShowcasePanel> panels = content::ShowcasePanels();
    const int motion = content::FindShowcasePanel(panels, "Motion"), splines = content::FindShowcasePanel(panels, "Splines");
    ASSERT_GE(motion, 0);
    ASSERT_GE(splines, 0);
    content::RegisterShowcaseScene(rt, panels, motion);
    rt.LoadSceneAsync(content::SHOWCASE_SCENE, engine::LoadSceneMode::Single);
    rt.RunFrames(100);
    EXPECT_GE(rt.RoutineCount(), 5u);
    rt.FindObjectOfType<ShowcaseBoard>()->Open(splines);
    rt.RunFrames(60);  // longer than a loop's pause between legs
    EXPECT_EQ(rt.RoutineCount(), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A panel that needs the services gets the knife game's own start-up: the game's save buckets,
// input controller and button clicks, not a partial copy of them.
TEST(ShowcaseScene, APanelThatNeedsServicesRunsOnTheGamesStartup) {
    engine::LogCapture log;
    testsupport::OpenedPanel opened = testsupport::OpenShowcasePanel("Economy");
    OVCore::Bootstrap* boot = OVCore::Bootstrap::Instance();
    ASSERT_NE(boot, nullptr);
    EXPECT_NE(boot->Owner().GetComponent<OVCore::GameSaveData>(), nullptr);
    EXPECT_TRUE(boot->m_inputInterface);
    EXPECT_NE(boot->Owner().GetComponent<AudioAutoButton>(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries().front().message);
}
