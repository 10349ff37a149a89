#pragma once
// The game as a browser page: the persistent data folder (IndexedDB behind a folder of the virtual
// file system), the browser's frames, the page's query and its visibility. Only the web build
// defines these, in BrowserPageWeb.cpp; the desktop has PaceByBrowserFrames alone, as a no-op.
#include <functional>
#include <string>

namespace engine {

class Runtime;

namespace browser {

// A run that steps its runtime itself (the autoplay bot, headless on a fixed step) hands control to
// the browser at a frame's end once it has used a browser frame's time, and goes on in the next
// browser frame: the page draws and answers meanwhile. Its saves reach IndexedDB as the game's do
// (SyncFolderAfterSaves on the runtime's data folder). Does nothing outside a browser.
void PaceByBrowserFrames(Runtime& runtime);

// Mounts `dir` on IndexedDB and waits until what was saved there before is loaded back. False (with
// a console line) when the browser keeps no storage: the folder then holds this visit's files only.
bool MountPersistentFolder(const std::string& dir);
// Writes the folder back to IndexedDB. Returns at once; one write at a time, a request meanwhile
// runs once the current one is done.
void SyncPersistentFolder();
// The same, and waits until everything written so far is stored.
void SyncPersistentFolderAndWait();
// A system that writes the folder back at the end of every frame in which one of its files changed
// (the preference store's file, after a save).
void SyncFolderAfterSaves(Runtime& runtime, const std::string& dir);

// Runs `frame` once per browser frame (requestAnimationFrame) from now on; returns at once.
void RunEveryBrowserFrame(std::function<void()> frame);
// The value of `name` in the page's query (?name=value), empty when absent.
std::string QueryValue(const std::string& name);
// `hidden(true)` when the page goes to the background or is left (visibilitychange, pagehide),
// `hidden(false)` when it is shown again.
void OnPageHidden(std::function<void(bool hidden)> hidden);
// Browsers start a page's sound suspended until the player touches it: the first pointer, touch or
// key input resumes it.
void ResumeSoundOnFirstInput();

}  // namespace browser
}  // namespace engine
