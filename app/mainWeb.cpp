// The game as a browser page. The data folder is IndexedDB's (loaded before the store opens, written
// back after every save and when the page is hidden); the browser runs the frames. With ?autoplay=N
// the bot first plays N levels headless, printing the lines `emberblade autoplay` prints, then the game
// opens as usual; "level on load N" tells which level the saved progress starts on.
#include <charconv>
#include <iostream>
#include <memory>
#include <string>

#include "app/Commands.h"
#include "app/GameRuntime.h"
#include "content/CaptureScene.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/BrowserPage.h"
#include "engine/platform/InputTranslator.h"
#include "framework/gameplay/progression/GameProgressManager.h"

namespace {

constexpr const char* DATA_DIR = "/data";        // mounted on IndexedDB
constexpr const char* CONTENT_DIR = "/content";  // the page's preloaded data files
constexpr int MAX_AUTOPLAY_LEVELS = 100;

// Lives for the page: the browser calls the frames after main has returned.
struct Page {
    std::unique_ptr<app::CommandContext> ctx;
    std::unique_ptr<engine::Runtime> runtime;
    int frames = 0;
    bool saidTouch = false;
    bool saidMouse = false;
};
Page& ThePage() {
    static Page page;
    return page;
}

int AutoplayLevels() {
    const std::string text = engine::browser::QueryValue("autoplay");
    int levels = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), levels);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || levels < 0) {
        if (!text.empty()) std::cerr << "emberblade: autoplay=" << text << " is not a number of levels; playing instead\n";
        return 0;
    }
    return std::min(levels, MAX_AUTOPLAY_LEVELS);
}

// The first touch and the first mouse press that reach the game's input, once each: a test (or a
// person at the console) sees that the page's input arrives as the game's pointers.
void ReportFirstPointers(Page& page) {
    for (const engine::Pointer& p : page.runtime->GetInput().Pointers()) {
        if (p.phase != engine::PointerPhase::Began) continue;
        const bool mouse = p.id == engine::InputTranslator::MOUSE_POINTER;
        bool& said = mouse ? page.saidMouse : page.saidTouch;
        if (said) continue;
        said = true;
        std::cout << "emberblade: first " << (mouse ? "mouse press" : "touch") << " reached the game at "
                  << static_cast<int>(p.position.x) << "," << static_cast<int>(p.position.y) << std::endl;
    }
}

void Frame() {
    Page& page = ThePage();
    page.runtime->Step();
    ReportFirstPointers(page);
    // The game scene loads with the first frame and the progress with it.
    if (++page.frames == 2) std::cout << "emberblade: level on load " << OVGameplay::GameProgressManager::CurrentLevel() + 1 << std::endl;
    if (page.frames == 1) std::cout << "emberblade: first frame drawn" << std::endl;
}

}  // namespace

int main() {
    Page& page = ThePage();
    engine::browser::MountPersistentFolder(DATA_DIR);
    page.ctx = std::make_unique<app::CommandContext>(app::CommandContext{std::cout, std::cerr, DATA_DIR, CONTENT_DIR});
    // One page per browser profile opens the store at a time in practice; the folder lock is a no-op here.
    std::cout << "emberblade: saved data in IndexedDB (" << DATA_DIR << "), no folder lock in a browser" << std::endl;

    if (const int levels = AutoplayLevels(); levels > 0) {
        int code = 1;
        try {
            code = app::CmdAutoplay({"--levels", std::to_string(levels)}, *page.ctx);
        } catch (const std::exception& e) {
            std::cerr << "emberblade autoplay: " << e.what() << "\n";
        }
        engine::browser::SyncPersistentFolderAndWait();
        std::cout << "emberblade autoplay: done, " << levels << " levels, exit " << code << std::endl;
    }

    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    page.runtime = std::make_unique<engine::Runtime>(app::GameRuntimeOptions(*page.ctx, true));
    std::string why;
    // ?scene=Capture opens the capture scene, as `emberblade play --scene Capture` does.
    const std::string scene = engine::browser::QueryValue("scene") == content::CAPTURE_SCENE ? content::CAPTURE_SCENE : content::GAME_SCENE;
    if (!app::StartInWindow(*page.runtime, scene, "", false, why)) {
        std::cerr << "emberblade: no canvas to draw on (" << why << ")\n";
        return 1;
    }
    engine::browser::SyncFolderAfterSaves(*page.runtime, DATA_DIR);
    engine::browser::ResumeSoundOnFirstInput();
    engine::browser::OnPageHidden([](bool hidden) {
        // Pausing saves; the page may be gone soon after, so the folder goes to IndexedDB at once.
        ThePage().runtime->SetPaused(hidden);
        if (hidden) engine::browser::SyncPersistentFolder();
    });
    engine::browser::RunEveryBrowserFrame(Frame);
    return 0;
}
