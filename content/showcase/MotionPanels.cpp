#include "content/showcase/ShowcasePanels.h"

namespace content {

void AddMotionPanels(std::vector<ShowcasePanel>&) {}

}  // namespace content
