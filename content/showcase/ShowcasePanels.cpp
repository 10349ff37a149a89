#include "content/showcase/ShowcasePanels.h"

namespace content {

std::vector<ShowcasePanel> ShowcasePanels() {
    std::vector<ShowcasePanel> panels;
    AddMotionPanels(panels);
    AddOpponentPanels(panels);
    AddEconomyPanels(panels);
    AddRewardsPanels(panels);
    AddControlsPanels(panels);
    return panels;
}

}  // namespace content
