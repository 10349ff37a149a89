#pragma once
// SIGINT and SIGTERM quit like closing the window: the handler only sets a flag, and the frame loop
// (WindowSystem, the shot loop) calls Runtime::Quit when it sees it, so quit hooks and saving run normally.
namespace engine {

void InstallQuitSignalHandlers();
bool QuitSignalPending();
void ClearQuitSignal();

}  // namespace engine
