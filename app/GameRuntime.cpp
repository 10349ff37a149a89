#include "app/GameRuntime.h"

#include "app/Args.h"
#include "engine/core/Log.h"
#include "engine/prefs/DataDirLock.h"
#include "framework/boot/Bootstrap.h"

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

namespace {

void HoldDataDir(CommandContext& ctx, std::chrono::milliseconds wait) {
    if (ctx.dataLock || ctx.dataDir.empty()) return;
    engine::DataDirLock::Result held = engine::DataDirLock::Acquire(ctx.dataDir, wait);
    if (held.status == engine::DataDirLock::Status::Busy) throw UsageError("already running: " + held.error);
    // A folder that cannot even be opened is the store's to report; nothing can write there either.
    if (held.status == engine::DataDirLock::Status::Held) ctx.dataLock = std::move(held.lock);
}

}  // namespace

// A tool holds the folder for well under a second: a game starting meanwhile waits for it.
void HoldDataDirForGame(CommandContext& ctx) { HoldDataDir(ctx, std::chrono::milliseconds(1000)); }

void HoldDataDirForChange(CommandContext& ctx) { HoldDataDir(ctx, std::chrono::milliseconds(3000)); }

std::string LastSaveFailure() {
    OVCore::Bootstrap* boot = OVCore::Bootstrap::Instance();
    OVCore::SaveData::SaveDataManager* saves = boot ? boot->SaveData() : nullptr;
    if (!saves || !saves->LastSaveFailed()) return "";
    return "the game's progress could not be saved (" + saves->LastSaveError() + ")";
}

}  // namespace app
