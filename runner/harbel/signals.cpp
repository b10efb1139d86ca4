#include "runner/harbel/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

int writeEnd = -1;
volatile sig_atomic_t forwarding = 0;
std::string removeOnExit;

void EndNow(int signalNumber) {
    if (!removeOnExit.empty()) unlink(removeOnExit.c_str());
    _exit(128 + signalNumber);
}

void OnSignal(int signalNumber) {
    if (!forwarding) EndNow(signalNumber);
    unsigned char byte = static_cast<unsigned char>(signalNumber);
    (void)!write(writeEnd, &byte, 1);
}

}  // namespace

int InstallSignalPipe(const std::string& hostPathToRemove) {
    removeOnExit = hostPathToRemove;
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

void ForwardSignals() {
    forwarding = writeEnd >= 0;
}

void ExitOnSignal(int signalFd) {
    forwarding = 0;
    if (int s = TakeSignal(signalFd)) EndNow(s);
}

int TakeSignal(int signalFd) {
    unsigned char byte = 0;
    if (signalFd >= 0 && read(signalFd, &byte, 1) == 1) return byte;
    return 0;
}
