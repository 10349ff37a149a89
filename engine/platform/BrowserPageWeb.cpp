/*
 * Joins the engine to the page through small JavaScript bodies and the C++ functions that call
 * them. Saving starts in FolderSync, which compares the data folder with its last snapshot at a
 * frame's end and asks for a sync when they differ; the JavaScript side then copies the files to
 * IndexedDB. The write's progress lives in Module.emberbladeSync, shared by the plain and the
 * waiting sync. Page events travel the other way, through an exported C function into a stored
 * handler. The folder has to be mounted before saved files are read from it.
 */
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include <emscripten.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/System.h"
#include "engine/platform/BrowserPage.h"

// app/web/sdl_helpers.js: links the toolchain's helpers SDL's sound needs.
extern "C" void emberblade_link_sdl_helpers();

// The JavaScript side. The awaiting ones suspend the C++ stack until the browser answers (Asyncify).

EM_ASYNC_JS(int, emberblade_mount_idbfs, (const char* dirText), {
    const dir = UTF8ToString(dirText);
    try { FS.mkdirTree(dir); } catch (e) {}
    try { FS.mount(IDBFS, {}, dir); } catch (e) {
        console.log("emberblade: no IndexedDB for " + dir + " (" + e + "); saves last this visit only");
        return 0;
    }
    return await new Promise(function(resolve) {
        // True copies from IndexedDB into the in-memory folder, false (as when saving) the other
        // way. A failed load also returns 0, with the mount left in place.
        FS.syncfs(true, function(err) {
            if (err) console.log("emberblade: the saved data could not be loaded from IndexedDB (" + err + ")");
            resolve(err ? 0 : 1);
        });
    });
});

// Requests during a write collapse into one flag: three calls while the first write runs cause one
// more write, not three.
EM_JS(void, emberblade_sync_idbfs, (), {
    const state = Module.emberbladeSync || (Module.emberbladeSync = {running: false, again: false, waiters: []});
    if (state.running) { state.again = true; return; }
    state.running = true;
    const run = function() {
        FS.syncfs(false, function(err) {
            if (err) console.log("emberblade: saving to IndexedDB failed (" + err + ")");
            // The write just finished may have missed files changed after it began, so the repeat
            // runs before the waiters are released. A failed write is logged and takes the same
            // path, so that nobody waits forever.
            if (state.again) { state.again = false; run(); return; }
            state.running = false;
            const waiters = state.waiters; state.waiters = [];
            waiters.forEach(function(w) { w(); });
        });
    };
    run();
});

// A sync that has already finished by the time the start call returns would never call a waiter
// added now, hence the check of `running`.
EM_ASYNC_JS(void, emberblade_sync_idbfs_wait, (), {
    _emberblade_sync_idbfs_start();
    const state = Module.emberbladeSync;
    if (!state || !state.running) return;
    await new Promise(function(resolve) { state.waiters.push(resolve); });
});

EM_ASYNC_JS(void, emberblade_next_browser_frame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});

// Returns 1 for a parameter that is present, even with an empty value; when it is absent, `out`
// stays untouched.
EM_JS(int, emberblade_query_value, (const char* nameText, char* out, int size), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(nameText));
    if (value === null) return 0;
    stringToUTF8(value, out, size);
    return 1;
});

// Leaving the page can fire both visibilitychange and pagehide, so the handler must bear being
// told `hidden` twice in a row. `persisted` marks a page restored from the back/forward cache; an
// ordinary load is not reported.
EM_JS(void, emberblade_watch_visibility, (), {
    const tell = function(hidden) { _emberblade_page_hidden(hidden ? 1 : 0); };
    document.addEventListener("visibilitychange", function() { tell(document.visibilityState === "hidden"); });
    window.addEventListener("pagehide", function() { tell(true); });
    window.addEventListener("pageshow", function(e) { if (e.persisted) tell(false); });
});

EM_JS(void, emberblade_resume_sound_on_input, (), {
    const resume = function() {
        const sdl = Module.SDL2;
        // resume() completes later, so the state can still read "suspended" just below; the
        // listeners then stay until a later input finds the sound running.
        if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
        if (!sdl || !sdl.audioContext || sdl.audioContext.state !== "suspended") {
            // The capture flag has to match the one used when adding, or the listeners would not
            // be removed.
            ["pointerdown", "touchstart", "keydown"].forEach(function(type) { document.removeEventListener(type, resume, true); });
        }
    };
    ["pointerdown", "touchstart", "keydown"].forEach(function(type) { document.addEventListener(type, resume, true); });
});

namespace {

std::function<void(bool)>& HiddenHandler() {
    static std::function<void(bool)> handler;
    return handler;
}

// Keeps the callback alive between frames: emscripten_set_main_loop takes a plain function
// pointer, which cannot carry captures.
std::function<void()>& FrameHandler() {
    static std::function<void()> handler;
    return handler;
}

double NowMs() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Hands the rest of a browser frame back once a frame's share of time is spent.
class BrowserFramePacer : public engine::RuntimeSystem {
public:
    // With steps of 5 ms, the first two return at once (5, 10) and the third (15) yields. The
    // clock restarts after the wait, so time spent in the browser does not count against the next
    // share.
    void FrameEnd(engine::Runtime&) override {
        if (NowMs() - m_since < BUDGET_MS) return;
        emberblade_next_browser_frame();
        m_since = NowMs();
    }

private:
    static constexpr double BUDGET_MS = 12.0;  // of a 16.7 ms frame: the page draws in the rest
    double m_since = NowMs();
};

// Changes are seen by the files' sizes and times: a save rewrites the store's file (or its log).
class FolderSync : public engine::RuntimeSystem {
public:
    // The first snapshot is taken here, so files already present do not trigger a write in the
    // first frame.
    explicit FolderSync(std::filesystem::path dir) : m_dir(std::move(dir)) { m_seen = Look(); }

    void FrameEnd(engine::Runtime&) override { SyncIfChanged(); }

    void SyncIfChanged() {
        std::map<std::string, std::pair<uintmax_t, long long>> now = Look();
        // Comparing whole maps also catches files added or removed, not just rewritten ones.
        if (now == m_seen) return;
        m_seen = std::move(now);
        engine::browser::SyncPersistentFolder();
    }

private:
    // Looks at the folder's direct entries, without descending. The error_code overloads keep a
    // missing folder or a file that vanishes midway from throwing; a missing folder gives an empty
    // map.
    std::map<std::string, std::pair<uintmax_t, long long>> Look() const {
        std::map<std::string, std::pair<uintmax_t, long long>> files;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(m_dir, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec)) {
            std::error_code e;
            const uintmax_t size = it->file_size(e);
            const auto time = it->last_write_time(e).time_since_epoch().count();
            files[it->path().filename().string()] = {e ? 0 : size, static_cast<long long>(time)};
        }
        return files;
    }

    std::filesystem::path m_dir;
    std::map<std::string, std::pair<uintmax_t, long long>> m_seen;
};

}  // namespace

extern "C" {

// Called from JavaScript by name, which the linker cannot see; KEEPALIVE keeps the function in the
// build.
EMSCRIPTEN_KEEPALIVE void emberblade_page_hidden(int hidden) {
    if (HiddenHandler()) HiddenHandler()(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void emberblade_sync_idbfs_start() { emberblade_sync_idbfs(); }

}  // extern "C"

namespace engine::browser {

void PaceByBrowserFrames(Runtime& runtime) {
    if (!runtime.GetSystem<BrowserFramePacer>()) runtime.AddSystem<BrowserFramePacer>();
    // Such a run saves too: its saves reach IndexedDB as the game's do.
    if (!runtime.Options().dataDir.empty()) SyncFolderAfterSaves(runtime, runtime.Options().dataDir.string());
}

bool MountPersistentFolder(const std::string& dir) {
    emberblade_link_sdl_helpers();
    return emberblade_mount_idbfs(dir.c_str()) != 0;
}

void SyncPersistentFolder() { emberblade_sync_idbfs(); }

void SyncPersistentFolderAndWait() { emberblade_sync_idbfs_wait(); }

// The first folder wins: a later call, even with another `dir`, adds nothing.
void SyncFolderAfterSaves(Runtime& runtime, const std::string& dir) {
    if (!runtime.GetSystem<FolderSync>()) runtime.AddSystem<FolderSync>(dir);
}

void RunEveryBrowserFrame(std::function<void()> frame) {
    FrameHandler() = std::move(frame);
    // A rate of 0 means requestAnimationFrame, and the last 0 lets this call return, so whatever
    // `frame` refers to must outlive the caller.
    emscripten_set_main_loop([] { FrameHandler()(); }, 0, 0);
}

std::string QueryValue(const std::string& name) {
    // Room for 255 bytes and the terminator; a longer value is cut.
    char value[256] = {};
    if (!emberblade_query_value(name.c_str(), value, sizeof value)) return "";
    return value;
}

void OnPageHidden(std::function<void(bool)> hidden) {
    // Checked before the handler is replaced: swapping one handler for another must not add the
    // page's listeners again, which would report each change twice.
    const bool first = !HiddenHandler();
    HiddenHandler() = std::move(hidden);
    if (first) emberblade_watch_visibility();
}

void ResumeSoundOnFirstInput() { emberblade_resume_sound_on_input(); }

}  // namespace engine::browser
