#include "engine/platform/GlContext.h"

namespace engine {

// The browser owns the GL driver: nothing to keep loaded.
void PinGlDriver() {}

}  // namespace engine
