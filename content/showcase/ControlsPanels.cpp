#include "content/showcase/ShowcasePanels.h"

namespace content {

void AddControlsPanels(std::vector<ShowcasePanel>&) {}

}  // namespace content
