#include "content/showcase/ShowcasePanels.h"

namespace content {

void AddRewardsPanels(std::vector<ShowcasePanel>&) {}

}  // namespace content
