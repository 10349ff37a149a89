#pragma once
// `emberblade shot --gallery DIR`: the game's key moments, played from a fixed script at a few
// window shapes, one PNG per moment and shape. The same build gives the same pictures.
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/Commands.h"
#include "engine/core/Runtime.h"
#include "engine/platform/GlContext.h"

namespace app {

// The window shapes every moment is taken at: a 9:16 phone, the same at twice the pixels, landscape.
std::vector<glm::ivec2> GallerySizes();
// The moments in the order the script reaches them ("title", "settings", ..., then "theme_<name>" for
// every theme the runtime's level files name, in the order play reaches them).
std::vector<std::string> GalleryMoments(const engine::Runtime& runtime);

// Writes DIR/<W>x<H>/<NN>_<moment>.png for every size; 0 on success, else 1 with a line on ctx.err.
int RunGallery(const std::filesystem::path& dir, engine::OffscreenKind context, CommandContext& ctx);

}  // namespace app
