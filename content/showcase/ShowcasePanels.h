#pragma once
// The framework showcase: one panel per framework service the knife game itself does not use.
// Each framework subsystem fills its own Add…Panels function in its own file, so panels of
// different subsystems never touch each other's code.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"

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

// The services a game has from its start-up: the save store, audio and the core canvas popups open
// on. The showcase scene has no start-up of its own; the first panel that needs one makes it, and it
// stays for the rest of the run.
void EnsureShowcaseServices(engine::Runtime& runtime);

// Every panel, in tab order.
std::vector<ShowcasePanel> ShowcasePanels();

// Where a panel draws. The showcase camera looks along +z at the origin, orthographic, showing
// SHOWCASE_HALF_HEIGHT world units above and below the centre (x −5.4..5.4 in portrait). The tabs
// cover the top and the line the bottom, so a panel keeps its objects inside this box:
inline constexpr float SHOWCASE_HALF_HEIGHT = 9.6f;
inline constexpr float SHOWCASE_PANEL_LEFT = -5.f, SHOWCASE_PANEL_RIGHT = 5.f;
inline constexpr float SHOWCASE_PANEL_BOTTOM = -8.4f, SHOWCASE_PANEL_TOP = 6.8f;
// A screen canvas under `root` for a panel's labels, below the tab bar. It scales with the screen
// height, so a canvas position of (100·x, 100·y) sits on the world point (x, y) in any window shape.
engine::ui::Canvas* ShowcaseCanvas(engine::Runtime& runtime, engine::Transform& root);

}  // namespace content
