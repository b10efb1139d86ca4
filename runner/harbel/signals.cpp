#include "runner/harbel/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

int writeEnd = -1;
volatile sig_atomic_t exitNow = 0;
std::string removeOnExit;
const char* removeOnExitPath = nullptr;

void OnSignal(int signalNumber) {
    if (exitNow) {
        if (removeOnExitPath) unlink(removeOnExitPath);
        _exit(128 + signalNumber);
    }
    unsigned char byte = static_cast<unsigned char>(signalNumber);
    (void)!write(writeEnd, &byte, 1);
}

}  // namespace

int InstallSignalPipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    writeEnd = fds[1];
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return fds[0];
}

int TakeSignal(int signalFd) {
    unsigned char byte = 0;
    if (signalFd >= 0 && read(signalFd, &byte, 1) == 1) return byte;
    return 0;
}

void ExitOnSignal(const std::string& hostPathToRemove) {
    removeOnExit = hostPathToRemove;
    removeOnExitPath = removeOnExit.empty() ? nullptr : removeOnExit.c_str();
    exitNow = 1;
}
