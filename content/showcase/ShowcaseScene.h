#pragma once
// The scene "Showcase": a tab bar of every showcase panel, the open panel's one line, a camera.
#include <string>
#include <vector>

#include "content/showcase/ShowcasePanels.h"
#include "engine/core/Runtime.h"

namespace content {

// Registers "Showcase" with these panels, opening `firstPanel` (an index into them) first.
void RegisterShowcaseScene(engine::Runtime& runtime, std::vector<ShowcasePanel> panels, int firstPanel = 0);
// The index of the panel of that name (exact match), or -1.
int FindShowcasePanel(const std::vector<ShowcasePanel>& panels, const std::string& name);
// "Ease, Motion, Splines" — for messages naming the valid panels.
std::string ShowcasePanelNames(const std::vector<ShowcasePanel>& panels);

}  // namespace content
