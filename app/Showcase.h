#pragma once
// The showcase check, kept apart from the command so tests can hand it panels of their own.
#include <filesystem>
#include <iosfwd>
#include <vector>

#include "content/Content.h"
#include "content/showcase/ShowcasePanels.h"

namespace app {

// Runs each panel headless on its own runtime (reading `contentDir`) for `frames` fixed steps. A panel
// fails when a transform turns non-finite or an error is logged; each failure is one line on `err`,
// naming the panel. Returns the number of panels that failed.
int CheckShowcasePanels(const std::vector<content::ShowcasePanel>& panels, int frames, std::ostream& out, std::ostream& err,
                        const std::filesystem::path& contentDir = content::ContentDir());

}  // namespace app
