/*
 * Builds runtime options from a command's context; one flag sets both fixed step and headless
 * mode, so the two go together.
 */
#include "app/GameRuntime.h"

#include "engine/core/Log.h"

namespace app {

engine::RuntimeOptions GameRuntimeOptions(const CommandContext& ctx, bool windowed) {
    engine::RuntimeOptions options;
    options.fixedStep = !windowed;
    options.headless = !windowed;
    options.dataDir = ctx.dataDir;
    options.contentDir = ctx.contentDir;
    engine::Log::Info("content from " + ctx.contentDir.string());
    return options;
}

}  // namespace app
