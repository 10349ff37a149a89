#pragma once
// The framework showcase: one panel per framework service the knife game itself does not use.
// Each framework subsystem fills its own Add…Panels function in its own file, so panels of
// different subsystems never touch each other's code.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/boot/GameStart.h"
#include "game/showcase/ShowcaseLayout.h"

namespace content {

inline constexpr const char* SHOWCASE_SCENE = "Showcase";

struct ShowcasePanel {
    std::string name;  // the tab's label and the NAME of `--panel NAME`
    std::string line;  // one line saying what the panel shows
    // Builds the panel's objects under `root`; the showcase destroys `root` when another tab opens.
    std::function<void(engine::Runtime&, engine::Transform& root)> build;
};

void AddMotionPanels(std::vector<ShowcasePanel>& panels);    // Ease, Motion, Splines
void AddOpponentPanels(std::vector<ShowcasePanel>& panels);  // ghosts, ranking, flocking, utilities
void AddEconomyPanels(std::vector<ShowcasePanel>& panels);   // Economy
void AddRewardsPanels(std::vector<ShowcasePanel>& panels);   // Rewards
void AddControlsPanels(std::vector<ShowcasePanel>& panels);  // Controls

// The knife game's start-up without its first scene: its name, its buckets and its sounds
// (content::KnifeGame adds the game scene).
OVCore::GameStart KnifeServices();

// The services the knife game has from its start-up (OVCore::BuildStartup with KnifeServices()):
// the save store, audio, input, the core canvas popups open on. The showcase scene has no start-up
// of its own; the first panel that needs one makes it, and it stays for the rest of the run.
void EnsureShowcaseServices(engine::Runtime& runtime);

// Every panel, in tab order.
std::vector<ShowcasePanel> ShowcasePanels();

// Where a panel draws. The showcase camera looks along +z at the origin, orthographic, showing
// SHOWCASE_HALF_HEIGHT world units above and below the centre on a tall screen (x −5.4..5.4 at
// 9:16). The tabs cover the top and the line the bottom, so a panel keeps its objects inside this box.
// On a wide screen the tabs and the line stand beside the panel and the camera shows less above and
// below, so the box fills the height (game/showcase/ShowcaseLayout.h).
inline constexpr float SHOWCASE_HALF_HEIGHT = ShowcaseFrame::PORTRAIT_HALF_HEIGHT;
inline constexpr float SHOWCASE_PANEL_LEFT = ShowcaseFrame::PANEL_LEFT, SHOWCASE_PANEL_RIGHT = ShowcaseFrame::PANEL_RIGHT;
inline constexpr float SHOWCASE_PANEL_BOTTOM = ShowcaseFrame::PANEL_BOTTOM, SHOWCASE_PANEL_TOP = ShowcaseFrame::PANEL_TOP;
// A screen canvas under `root` for a panel's labels, below the tab bar. It scales with the camera,
// so a canvas position of (100·x, 100·y) sits on the world point (x, y) in any window shape.
engine::ui::Canvas* ShowcaseCanvas(engine::Runtime& runtime, engine::Transform& root);
// A rectangle on a panel canvas over the part of the screen the tabs and the line leave to the
// panel, kept there as the window changes shape: a parent for things placed at the screen's edges.
engine::ui::RectTransform* ShowcasePanelArea(engine::Runtime& runtime, engine::ui::Canvas& canvas);

}  // namespace content
