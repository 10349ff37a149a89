#pragma once
// Draws the UI canvases of a runtime through the renderer's 2D calls (pixels, origin bottom left).
#include <glm/vec2.hpp>

namespace engine {

class Renderer;
class Runtime;

void DrawUiPass(Renderer& renderer, Runtime& runtime, glm::ivec2 size);

}  // namespace engine
