#include "content/showcase/ShowcasePanels.h"

namespace content {

void AddOpponentPanels(std::vector<ShowcasePanel>&) {}

}  // namespace content
