#include "app/GameRuntime.h"

#include "content/Content.h"

namespace app {

engine::RuntimeOptions GameRuntimeOptions(const CommandContext& ctx, bool windowed) {
    engine::RuntimeOptions options;
    options.fixedStep = !windowed;
    options.headless = !windowed;
    options.dataDir = ctx.dataDir;
    options.contentDir = content::ContentDir();
    return options;
}

}  // namespace app
