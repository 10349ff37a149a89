#include "engine/render/UiPass.h"

#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"

namespace engine {

void DrawUiPass(Renderer&, Runtime&, glm::ivec2) {}

}  // namespace engine
