/*
 * One handler serves SIGTERM, SIGHUP and SIGINT and picks its way by a flag: remove the held path
 * and exit, or write the signal number as one byte to a pipe. InstallSignalPipe comes first, since
 * it fills the path buffer and opens the pipe; ForwardSignals and ExitOnSignal then switch the way
 * around a tool's run.
 */
#include "runner/harbel/signals.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

int writeEnd = -1;
volatile sig_atomic_t forwarding = 0;
// Read by the handler: a fixed buffer and a flag, never a string.
char removeOnExit[PATH_MAX] = {};
volatile sig_atomic_t busyFileHeld = 0;

void EndNow(int signalNumber) {
    if (busyFileHeld) unlink(removeOnExit);
    _exit(128 + signalNumber);
}

void OnSignal(int signalNumber) {
    if (!forwarding) EndNow(signalNumber);
    unsigned char byte = static_cast<unsigned char>(signalNumber);
    (void)!write(writeEnd, &byte, 1);
}

}  // namespace

int InstallSignalPipe(const std::string& hostPathToRemove) {
    if (!hostPathToRemove.empty() && hostPathToRemove.size() < sizeof removeOnExit) {
        std::memcpy(removeOnExit, hostPathToRemove.c_str(), hostPathToRemove.size() + 1);
        // Set only after the whole path is in the buffer, because the handler trusts the flag.
        busyFileHeld = 1;
    }
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) writeEnd = fds[1];
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return fds[0];
}

void ForgetBusyFile() { busyFileHeld = 0; }

void ForwardSignals() {
    forwarding = writeEnd >= 0;
}

void ExitOnSignal(int signalFd) {
    // The flag drops before the pipe is read: an earlier signal is found on the pipe, a later one
    // ends the runner in the handler.
    forwarding = 0;
    if (int s = TakeSignal(signalFd)) EndNow(s);
}

int TakeSignal(int signalFd) {
    unsigned char byte = 0;
    if (signalFd >= 0 && read(signalFd, &byte, 1) == 1) return byte;
    return 0;
}
