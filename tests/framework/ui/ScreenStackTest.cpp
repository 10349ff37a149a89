/*
 * Checks how the screen manager keeps its stack in step with the objects on the root canvas. Each
 * test starts from the Shell kit, hands the root canvas to the manager, pushes screens by template
 * path and compares the stack, the active flags and the child order. References to screens are
 * held as Ref, which turns false when the object is destroyed, so a test can ask about a screen
 * after it has been popped.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/framework/ui/ShellTestKit.h"

using namespace shelltest;
using OVUserInterface::Screen;
using OVUserInterface::ScreenManager;

namespace {

using Names = std::vector<std::string>;

// Shell is a base and not a member, so its constructor has set up the canvases and templates
// before SetUp runs.
struct ScreenStack : ::testing::Test, Shell {
    ScreenManager* manager = nullptr;
    void SetUp() override {
        manager = ScreenManager::Instance();
        // The manager needs its canvas before the first push, because pushed screens become
        // children of it.
        manager->SetRootCanvas(rootCanvas);
    }
    static bool Alive(const Ref<Screen>& s) { return static_cast<bool>(s); }
    // Tests the reference first, so a destroyed screen counts as not shown and is never read.
    static bool Shown(const Ref<Screen>& s) { return s && s->Owner().ActiveSelf(); }
    // Lists object names from bottom to top; a template names its object after the last part of
    // the path, so Prefabs/Screens/A appears as A. A null entry is written out as a name of its
    // own, so it shows in a failed comparison.
    std::vector<std::string> StackNames() const {
        std::vector<std::string> out;
        for (Screen* s : manager->GetScreenStack()) out.push_back(s ? s->Owner().Name() : "<gone>");
        return out;
    }
};


}  // namespace

TEST_F(ScreenStack, PushHidesThePreviousAndPopBringsItBack) {
    Ref<Screen> a(manager->PushScreen("Prefabs/Screens/A"));
    Ref<Screen> b(manager->PushScreen("Prefabs/Screens/B"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(&b->GetTransform().Parent()->Owner(), &rootCanvas->Owner());
    EXPECT_EQ(manager->GetCurrentScreen(), b.Get());
    EXPECT_TRUE(Shown(b));
    EXPECT_FALSE(Shown(a));
    EXPECT_EQ(StackNames(), (Names{"A", "B"}));
    manager->PopScreen();
    // The popped screen is looked at only after a frame, which gives its destruction time to
    // happen.
    runtime.Step();
    EXPECT_FALSE(Alive(b));
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(manager->GetScreenStackCount(), 1);
    manager->PopScreen();
    manager->PopScreen();  // empty: nothing happens
    EXPECT_EQ(manager->GetCurrentScreen(), nullptr);
}

TEST_F(ScreenStack, ReplaceVariantsDestroyWhatTheyTakeOff) {
    struct Case {
        const char* what;
        // Makes the change and returns the screen that should be on top. The level variants are
        // followed by GetCurrentScreen to get it.
        std::function<Screen*(ScreenManager&)> act;
        Names stack;
        bool aAlive, bAlive;
    } cases[] = {
        {"replace top", [](ScreenManager& m) { return m.ReplaceScreen("Prefabs/Screens/C"); }, {"A", "C"}, true, false},
        {"replace all", [](ScreenManager& m) { return m.ReplaceAllScreens("Prefabs/Screens/C"); }, {"C"}, false, false},
        {"replace at level 1",
         [](ScreenManager& m) {
             // Levels count from 0 at the bottom: in the stack A, B level 1 is B, so A stays and C
             // takes B's place.
             m.ReplaceScreenAtStackLevel("Prefabs/Screens/C", 1);
             return m.GetCurrentScreen();
         },
         {"A", "C"}, true, false},
        {"replace at a level above the stack",
         [](ScreenManager& m) {
             // The stack holds two screens, so level 5 does not exist; nothing is taken off and C
             // goes on top.
             m.ReplaceScreenAtStackLevel("Prefabs/Screens/C", 5);
             return m.GetCurrentScreen();
         },
         {"A", "B", "C"}, true, true},
    };
    for (const Case& c : cases) {
        // Brings the stack back to A alone, whatever the previous case left on it.
        manager->ReplaceAllScreens("Prefabs/Screens/A");
        Ref<Screen> a(manager->GetCurrentScreen());
        Ref<Screen> b(manager->PushScreen("Prefabs/Screens/B"));
        runtime.Step();
        Ref<Screen> top(c.act(*manager));
        runtime.Step();
        EXPECT_EQ(StackNames(), c.stack) << c.what;
        EXPECT_EQ(Alive(a), c.aAlive) << c.what;
        EXPECT_EQ(Alive(b), c.bAlive) << c.what;
        EXPECT_FALSE(Shown(a)) << c.what;
        // False for both a destroyed and a merely hidden screen; the Alive checks above tell the
        // two apart.
        EXPECT_FALSE(Shown(b)) << c.what;
        EXPECT_TRUE(Shown(top)) << c.what;
    }
}

TEST_F(ScreenStack, PushBehindTakesThePreviousScreensPlaceAmongTheCanvasChildren) {
    Ref<Screen> a(manager->PushScreen("Prefabs/Screens/A"));
    int index = a->GetTransform().SiblingIndex();
    Ref<Screen> b(manager->PushScreen("Prefabs/Screens/B", true));
    // The new screen takes the old one's child index and moves the old one up by one, so B ends
    // just before A.
    EXPECT_EQ(b->GetTransform().SiblingIndex(), index);
    EXPECT_EQ(a->GetTransform().SiblingIndex(), index + 1);
}

TEST_F(ScreenStack, PathsWithoutAScreenAndModelsAndCanvasSize) {
    LogCapture log;
    // This template exists but makes an object without a Screen, while Missing has no template at
    // all. Both must give null and leave the stack empty.
    EXPECT_EQ(manager->PushScreen("Prefabs/Screens/NotAScreen"), nullptr);
    EXPECT_EQ(manager->PushScreen("Prefabs/Screens/Missing"), nullptr);
    EXPECT_EQ(manager->GetScreenStackCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NotAScreen"));
    runtime.Step();
    EXPECT_EQ(runtime.Find("Plain"), nullptr);  // the copy without a screen was removed

    Screen* model = manager->GetScreenModel("Prefabs/Screens/B");
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->Owner().ActiveSelf());
    // Asking again returns the same object, so the model is made once and kept.
    EXPECT_EQ(manager->GetScreenModel("Prefabs/Screens/B"), model);
    // Pushing a model must put a copy on the stack, active even though the model itself is
    // inactive.
    Ref<Screen> copy(manager->PushScreen(*model));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), model);
    EXPECT_TRUE(Shown(copy));

    runtime.GetInput().SetScreenSize(540, 960);
    EXPECT_EQ(manager->GetCanvasRefResolution(), glm::vec2(1080, 1920));
    // Both axes give the same scale, 540 / 1080 = 960 / 1920 = 0.5, so the canvas measures 540 /
    // 0.5 = 1080 by 960 / 0.5 = 1920.
    EXPECT_EQ(manager->GetCanvasResolution(), glm::vec2(1080, 1920));  // half-size screen, half scale
    copy->OnBackPressed();
    EXPECT_EQ(manager->GetScreenStackCount(), 0);
}
