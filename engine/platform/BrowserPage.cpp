#include "engine/platform/BrowserPage.h"

namespace engine::browser {

// On the desktop the window's swap interval paces a run; a headless one runs as fast as it can.
void PaceByBrowserFrames(Runtime&) {}

}  // namespace engine::browser
