#pragma once
// The framework showcase: one panel per framework service the knife game itself does not use.
// Each framework subsystem fills its own Add…Panels function in its own file, so panels of
// different subsystems never touch each other's code.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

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

// Every panel, in tab order.
std::vector<ShowcasePanel> ShowcasePanels();

}  // namespace content
