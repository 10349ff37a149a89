/*
 * Turns termination signals into an ordinary quit: the handler stores two flags, which is all it
 * may safely do at such a moment, and the frame loop polls them and calls Runtime::Quit.
 */
#include "engine/platform/QuitSignals.h"

#include <csignal>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
volatile std::sig_atomic_t s_quitSignal = 0;
volatile std::sig_atomic_t s_lastSignal = 0;
extern "C" void OnQuitSignal(int signal) {
    // The number goes first, so code that sees the pending flag also finds its signal.
    s_lastSignal = signal;
    s_quitSignal = 1;
}
}  // namespace

void InstallQuitSignalHandlers() {
    struct sigaction sa = {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);  // the terminal went away
}

bool QuitSignalPending() { return s_quitSignal != 0; }
void ClearQuitSignal() { s_quitSignal = 0; }
int LastQuitSignal() { return s_lastSignal; }

QuitSignalSystem& QuitSignalSystem::AddTo(Runtime& runtime) {
    InstallQuitSignalHandlers();
    return *runtime.AddSystem<QuitSignalSystem>();
}

void QuitSignalSystem::SampleInput(Runtime& runtime) {
    if (!QuitSignalPending()) return;
    // Cleared so that one signal quits once.
    ClearQuitSignal();
    runtime.Quit();
}

}  // namespace engine
