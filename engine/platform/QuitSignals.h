#pragma once
// SIGINT, SIGTERM and SIGHUP quit like closing the window: the handler only sets a flag, and the frame
// loop (WindowSystem, the shot loop, QuitSignalSystem for headless runs) calls Runtime::Quit when it
// sees it, so quit hooks and saving run normally and the run stops after the current frame.
#include "engine/core/System.h"

namespace engine {

class Runtime;

void InstallQuitSignalHandlers();
bool QuitSignalPending();
void ClearQuitSignal();
// The latest quit signal received (SIGINT, SIGTERM or SIGHUP), 0 when none was; clearing the pending
// one keeps it, so that the run can exit with 128 + the signal as a shell expects.
int LastQuitSignal();

// For a headless run: installs the handlers and quits the runtime in the frame after a signal.
class QuitSignalSystem : public RuntimeSystem {
public:
    static QuitSignalSystem& AddTo(Runtime& runtime);
    void SampleInput(Runtime& runtime) override;
};

}  // namespace engine
