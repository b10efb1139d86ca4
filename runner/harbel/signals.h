// The signals that end the runner early (SIGTERM, SIGHUP, SIGINT) arrive as
// bytes on a pipe, read where the runner waits for anything else.
#pragma once

#include <string>

// Installs the handlers; gives the pipe's reading end.
int InstallSignalPipe();
// The signal waiting on the pipe, or 0.
int TakeSignal(int signalFd);
// From now on a signal removes the file (a host path) and ends the runner.
void ExitOnSignal(const std::string& hostPathToRemove);
