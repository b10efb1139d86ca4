/*
 * Runs child programs through posix_spawn, reads their output from pipes and passes stop signals
 * on to them. StartChild enters each pid in a table of atomics that the signal handler walks, and
 * WaitChild reaps the child and takes the pid out, so a started child needs exactly one WaitChild.
 * RunForOutput and RunCapturing do both around a read loop: start, close the write ends here, read
 * to the end of file, wait. The first stop signal stays in stopSignal, where StopAsked and later
 * StartChild calls find it.
 */
#include "runner/export/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

extern char** environ;

namespace {

std::atomic<int> stopSignal{0};

// The children that run, for the signal handler to pass a stop on to.
constexpr std::size_t MaxChildren = 256;
// A slot of 0 is free. Atomics in a fixed array let the handler read it without a mutex, which the
// interrupted thread might hold.
std::atomic<pid_t> running[MaxChildren];

void Register(pid_t pid) {
    for (auto& slot : running) {
        // A failed exchange writes the slot's value here, so it has to be 0 again for the next
        // slot.
        pid_t none = 0;
        if (slot.compare_exchange_strong(none, pid)) return;
    }
}

void Unregister(pid_t pid) {
    for (auto& slot : running) {
        pid_t mine = pid;
        if (slot.compare_exchange_strong(mine, 0)) return;
    }
}

void OnStop(int signalNumber) {
    int none = 0;
    stopSignal.compare_exchange_strong(none, signalNumber);
    for (auto& slot : running)
        if (pid_t pid = slot.load()) kill(pid, signalNumber);
}

}  // namespace

pid_t StartChild(const ChildStart& start, std::string* error) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) environment.push_back(*variable);
    for (const std::string& added : start.environment) {
        // The '=' belongs to the name compared: adding "PATH=x" drops "PATH=..." but leaves
        // "PATHEXT=...". Each added entry must therefore hold an '='.
        const std::string name = added.substr(0, added.find('=') + 1);
        std::erase_if(environment, [&](const std::string& v) { return v.compare(0, name.size(), name) == 0; });
        environment.push_back(added);
    }
    // These point into start.args and environment, neither of which may change until posix_spawn
    // has returned.
    std::vector<char*> argv, envp;
    for (const std::string& arg : start.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& v : environment) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (start.in >= 0)
        posix_spawn_file_actions_adddup2(&actions, start.in, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (start.out >= 0) posix_spawn_file_actions_adddup2(&actions, start.out, 1);
    if (start.err >= 0) posix_spawn_file_actions_adddup2(&actions, start.err, 2);
    if (!start.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.directory.c_str());
    // The child starts with the default actions, whatever the exporter catches.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, while a caught one does not: without this the
    // children would inherit the ignored SIGPIPE.
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) sigaddset(&defaults, s);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, start.path.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        *error = "cannot run " + start.path + ": " + std::strerror(failed);
        return -1;
    }
    // Entered before stopSignal is looked at: a stop before this point is seen by the load below,
    // a later one finds the pid in the table. In the other order a stop between the two steps
    // would miss the child.
    Register(pid);
    // A stop that came while it started.
    if (int s = stopSignal.load()) kill(pid, s);
    return pid;
}

int WaitChild(pid_t pid) {
    int status = 0;
    // The handler is installed without SA_RESTART, so a stop can interrupt the wait; the child
    // still has to be reaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            Unregister(pid);
            return 127;
        }
    }
    Unregister(pid);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

int RunForOutput(const ChildStart& start, std::string* output, std::string* error) {
    int fds[2];
    // Close-on-exec keeps the pipe out of children that other threads start meanwhile; one holding
    // the write end would delay the end of file.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return -1;
    }
    ChildStart withPipe = start;
    withPipe.out = fds[1];
    const pid_t pid = StartChild(withPipe, error);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    output->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            output->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    return WaitChild(pid);
}

int RunCapturing(const ChildStart& start, std::string* output, std::string* errors, std::string* error) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return -1;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(out[0]);
        close(out[1]);
        return -1;
    }
    ChildStart withPipes = start;
    withPipes.out = out[1];
    withPipes.err = err[1];
    const pid_t pid = StartChild(withPipes, error);
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return -1;
    }
    output->clear();
    errors->clear();
    // Both pipes are read as data comes: emptying one first could leave the child blocked on the
    // other when it is full, and neither side would go on.
    struct pollfd polls[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {output, errors};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (poll(polls, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // revents also holds POLLHUP, so a closed pipe gets here and its read returns 0. poll
            // skips negative descriptors, which is how a finished one is marked.
            if (polls[i].fd < 0 || !polls[i].revents) continue;
            const ssize_t n = read(polls[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(polls[i].fd);
                polls[i].fd = -1;
                --open;
            }
        }
    }
    for (const struct pollfd& p : polls)
        if (p.fd >= 0) close(p.fd);
    return WaitChild(pid);
}

void InstallStopHandlers() {
    struct sigaction action = {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &action, nullptr);
    // A child that is gone makes a write fail with EPIPE, which is reported.
    signal(SIGPIPE, SIG_IGN);
    // A write past the file size limit then fails with EFBIG instead of killing the exporter.
    signal(SIGXFSZ, SIG_IGN);
}

int StopAsked() { return stopSignal.load(); }

unsigned Cores() {
    cpu_set_t set;
    // Fails when the kernel's CPU mask does not fit cpu_set_t; the count of online processors then
    // stands in.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}
