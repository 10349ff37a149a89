#include "content/showcase/ShowcasePanels.h"

namespace content {

void AddEconomyPanels(std::vector<ShowcasePanel>&) {}

}  // namespace content
