// The signals that end the runner early (SIGTERM, SIGHUP, SIGINT). While a
// tool runs they arrive as bytes on a pipe, read where the runner waits for
// anything else, so that they can be forwarded to the tool; at any other
// time they remove the busy file and end the runner at once.
#pragma once

#include <string>

// Installs the handlers, in the mode that ends the runner, which then
// removes the file (a host path). Gives the pipe's reading end.
int InstallSignalPipe(const std::string& hostPathToRemove);
// The busy file is gone (removed by the runner): a signal no longer
// removes it, as it may be the next runner's by then.
void ForgetBusyFile();
// While a tool runs: signals go to the pipe. A signal that came while
// switching is taken from the pipe by the runner's wait.
void ForwardSignals();
// No tool runs: a signal ends the runner. One already on the pipe ends it now.
void ExitOnSignal(int signalFd);
// The signal waiting on the pipe, or 0.
int TakeSignal(int signalFd);
