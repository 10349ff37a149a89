// `emberblade showcase`: arguments, and the headless check that fails on a broken panel.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/Showcase.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "support/Cli.h"

// Checks how the showcase command refuses bad arguments and how its headless check reports broken
// panels. Refusals and the shipped panels go through the command line, in process. The failing
// cases call the checker directly with panels made up here, because they need known faults at
// known frames.
TEST(ShowcaseCommand, BadArgumentsAreOneLineUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* mention;
    } cases[] = {
        {{"showcase", "Nowhere"}, "unknown panel 'Nowhere' (panels: "},
        {{"showcase", "--frames", "10"}, "--check"},
        {{"showcase", "--check", "--frames", "0"}, "--frames"},
        {{"showcase", "--check", "Nowhere"}, "PANEL"},
        {{"showcase", "a", "b"}, "'b'"},
        {{"showcase", "--fast"}, "--fast"},
        {{"shot", "--frames", "1", "--out", "x", "--panel", "Nowhere"}, "--scene Showcase"},
        {{"shot", "--frames", "1", "--out", "x", "--scene", "Showcase", "--panel", "Nowhere"}, "unknown panel 'Nowhere'"},
    };
    // Only the first line of the error text is searched, so the useful part of the message has to
    // come there.
    for (const Case& c : cases) {
        testsupport::CliResult r = testsupport::RunCliInProcess(c.args);
        EXPECT_EQ(r.code, 2) << c.mention;
        EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(c.mention), std::string::npos) << r.err;
    }
}

TEST(ShowcaseCommand, CheckNamesEachPanelThatLogsAnErrorOrTurnsATransformNonFinite) {
    // A panel whose object drifts to infinity after a while, one that logs an error, one that is fine.
    struct Runaway : engine::Component {
        // The position starts at 0, which multiplying would never change, so the first step sets
        // it to 1. Later steps grow it until 1e30 * 1e10 passes the float maximum of about 3.4e38
        // and becomes infinity.
        void OnUpdate() override {
            glm::vec3 p = GetTransform().LocalPosition();
            SetPosition(p.x == 0.f ? 1.f : p.x * 1e10f);
        }
        void SetPosition(float x) { GetTransform().SetLocalPosition({x, 0.f, 0.f}); }
    };
    // Noisy logs while it is being built, hence its error belongs to frame 1, whereas Runaway
    // fails only after several updates.
    std::vector<content::ShowcasePanel> panels = {
        {"Calm", "nothing wrong", [](engine::Runtime& rt, engine::Transform& root) { rt.CreateObject("Still", &root); }},
        {"Runaway", "overflows", [](engine::Runtime& rt, engine::Transform& root) {
             rt.CreateObject("Box", &root)->AddComponent<Runaway>();
         }},
        {"Noisy", "logs", [](engine::Runtime&, engine::Transform&) { engine::Log::Error("the widget is missing"); }},
    };
    std::ostringstream out, err;
    // Twenty frames leave ample room for the overflow in frame 6.
    EXPECT_EQ(app::CheckShowcasePanels(panels, 20, out, err), 2);
    const std::string e = err.str();
    EXPECT_EQ(e.find("'Calm'"), std::string::npos) << e;
    // Built in frame 1, stepped from frame 2 on: 1, 1e10, 1e20, 1e30, then inf in frame 6.
    EXPECT_NE(e.find("panel 'Runaway' failed: 'Page Runaway/Box' has a non-finite transform at frame 6"), std::string::npos) << e;
    EXPECT_NE(e.find("panel 'Noisy' failed: error logged at frame 1: the widget is missing"), std::string::npos) << e;
    EXPECT_NE(out.str().find("1 of 3 panels"), std::string::npos) << out.str();
}

TEST(ShowcaseCommand, CheckPassesOnTheRealPanels) {
    testsupport::CliResult r = testsupport::RunCliInProcess({"showcase", "--check", "--frames", "30"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("panels ran 30 frames clean"), std::string::npos) << r.out;
}
