#include "runner/harbel/tool_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

constexpr int GraceMilliseconds = 3000;

void CloseQuietly(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

bool StartTool(const ToolStart& start, ToolProcess* process, std::string* error) {
    int master = -1, slave = -1;
    int consolePipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    if (start.pseudoTerminal) {
        struct winsize size = {};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
            *error = std::string("cannot open a pseudo terminal: ") + std::strerror(errno);
            return false;
        }
        fcntl(master, F_SETFD, FD_CLOEXEC);
    } else if (pipe2(consolePipe, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    int errorsPipe[2] = {-1, -1};
    if ((start.stdoutToPipe && pipe2(outputPipe, O_CLOEXEC) != 0) ||
        (start.stderrToPipe && pipe2(errorsPipe, O_CLOEXEC) != 0)) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        if (master >= 0) { close(master); close(slave); }
        for (int* pair : {consolePipe, outputPipe, errorsPipe})
            if (pair[0] >= 0) { close(pair[0]); close(pair[1]); }
        return false;
    }
    int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);

    // Everything the child needs is ready before fork: it only calls what is
    // safe between fork and exec.
    std::vector<char*> argv;
    for (const std::string& arg : start.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const char* path = start.path.c_str();
    int consoleOut = start.pseudoTerminal ? slave : consolePipe[1];
    int in = start.stdinFd >= 0 ? start.stdinFd
             : (start.pseudoTerminal && start.keyboardInput ? slave : devNull);
    int out = start.stdoutToPipe ? outputPipe[1] : consoleOut;
    int err = start.stderrToPipe ? errorsPipe[1] : consoleOut;
    pid_t parent = getpid();

    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        if (start.pseudoTerminal) ioctl(slave, TIOCSCTTY, 0);
        // A runner that dies without a word still ends the tool, which then
        // removes its own lock files.
        prctl(PR_SET_PDEATHSIG, SIGHUP);
        if (getppid() != parent) _exit(129);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        execv(path, argv.data());
        const char* reason = std::strerror(errno);
        const char prefix[] = "harbel: cannot run ";
        (void)!write(2, prefix, sizeof prefix - 1);
        (void)!write(2, path, std::strlen(path));
        (void)!write(2, ": ", 2);
        (void)!write(2, reason, std::strlen(reason));
        (void)!write(2, "\n", 1);
        _exit(127);
    }
    int forkErrno = errno;
    if (slave >= 0) close(slave);
    CloseQuietly(consolePipe[1]);
    CloseQuietly(outputPipe[1]);
    CloseQuietly(errorsPipe[1]);
    if (devNull >= 0) close(devNull);
    if (pid < 0) {
        *error = std::string("cannot start a process: ") + std::strerror(forkErrno);
        if (master >= 0) close(master);
        CloseQuietly(consolePipe[0]);
        CloseQuietly(outputPipe[0]);
        CloseQuietly(errorsPipe[0]);
        return false;
    }
    process->pid = pid;
    process->consoleFd = start.pseudoTerminal ? master : consolePipe[0];
    process->outputFd = outputPipe[0];
    process->errorsFd = errorsPipe[0];
    return true;
}

int StopTool(ToolProcess* process, int signalNumber) {
    int status = 0;
    if (process->pid > 0) {
        kill(-process->pid, signalNumber);
        kill(process->pid, signalNumber);
        // The tool may still write while it cleans up: closing our ends
        // would stop it with SIGPIPE before it removed its lock file.
        struct timespec step = {0, 10 * 1000 * 1000};
        int waited = 0;
        char sink[4096];
        for (;;) {
            pid_t done = waitpid(process->pid, &status, WNOHANG);
            if (done == process->pid || (done < 0 && errno != EINTR)) break;
            if (waited >= GraceMilliseconds) {
                kill(-process->pid, SIGKILL);
                kill(process->pid, SIGKILL);
                waitpid(process->pid, &status, 0);
                break;
            }
            for (int fd : {process->consoleFd, process->outputFd, process->errorsFd}) {
                if (fd >= 0) {
                    int flags = fcntl(fd, F_GETFL);
                    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
                    while (read(fd, sink, sizeof sink) > 0) {
                    }
                }
            }
            nanosleep(&step, nullptr);
            waited += 10;
        }
    }
    process->pid = -1;
    CloseQuietly(process->consoleFd);
    CloseQuietly(process->outputFd);
    CloseQuietly(process->errorsFd);
    return status;
}

int ExitCodeOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return 1;
}
