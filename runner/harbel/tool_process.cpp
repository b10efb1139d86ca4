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
#include <iterator>

namespace {

constexpr int GraceMilliseconds = 3000;

// The errors execve can give: their words are looked up before fork, since
// strerror is not safe between fork and exec.
constexpr int ExecErrors[] = {E2BIG,   EACCES,       EAGAIN, EFAULT, EINVAL,  EIO,     EISDIR,  ELIBBAD, ELOOP,
                              EMFILE,  ENAMETOOLONG, ENFILE, ENOENT, ENOEXEC, ENOMEM, ENOTDIR, EPERM,   ETXTBSY};

// The descriptors of one start: the tool's ends and ours. Each closes
// itself; the ones a started tool keeps move to its ToolProcess.
struct ToolEnds {
    Descriptor consoleOurs, consoleTools;  // pty master and slave, or a pipe
    Descriptor outputOurs, outputTools;
    Descriptor errorsOurs, errorsTools;
    Descriptor emptyInput;                 // /dev/null, when nothing else feeds the tool
};

bool Refuse(std::string* error, const char* what) {
    *error = std::string(what) + ": " + std::strerror(errno);
    return false;
}

bool OpenEnds(const ToolStart& start, ToolEnds* ends, std::string* error) {
    if (start.pseudoTerminal) {
        struct winsize size = {};
        size.ws_row = 25;
        size.ws_col = 80;
        int master = -1, slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0)
            return Refuse(error, "cannot open a pseudo terminal");
        ends->consoleOurs.reset(master);
        ends->consoleTools.reset(slave);
        fcntl(master, F_SETFD, FD_CLOEXEC);
    } else if (!MakePipe(&ends->consoleOurs, &ends->consoleTools)) {
        return Refuse(error, "cannot make a pipe");
    }
    if (start.stdoutToPipe && !MakePipe(&ends->outputOurs, &ends->outputTools))
        return Refuse(error, "cannot make a pipe");
    if (start.stderrToPipe && !MakePipe(&ends->errorsOurs, &ends->errorsTools))
        return Refuse(error, "cannot make a pipe");
    const bool fromTerminal = start.pseudoTerminal && start.keyboardInput;
    if (start.stdinFd < 0 && !fromTerminal) {
        ends->emptyInput.reset(open("/dev/null", O_RDONLY | O_CLOEXEC));
        if (!ends->emptyInput.valid()) return Refuse(error, "cannot open /dev/null");
    }
    return true;
}

// Everything the child does between fork and exec, made ready before fork:
// the child only calls what is safe there, and allocates nothing.
class ChildStart {
public:
    ChildStart(const ToolStart& start, const ToolEnds& ends)
        : path_(start.path.c_str()),
          terminal_(start.pseudoTerminal ? ends.consoleTools.get() : -1),
          parent_(getpid()) {
        for (const std::string& arg : start.args) argv_.push_back(const_cast<char*>(arg.c_str()));
        argv_.push_back(nullptr);
        const int console = ends.consoleTools.get();
        in_ = start.stdinFd >= 0 ? start.stdinFd : (ends.emptyInput.valid() ? ends.emptyInput.get() : console);
        out_ = start.stdoutToPipe ? ends.outputTools.get() : console;
        err_ = start.stderrToPipe ? ends.errorsTools.get() : console;
        const std::string prefix = "harbel: cannot run " + start.path + ": ";
        for (int e : ExecErrors) failures_.push_back(prefix + std::strerror(e) + "\n");
        otherFailure_ = prefix + "error ";
    }

    [[noreturn]] void run() const {
        setsid();
        if (terminal_ >= 0) ioctl(terminal_, TIOCSCTTY, 0);
        // A runner that dies without a word still ends the tool, which then
        // removes its own lock files.
        prctl(PR_SET_PDEATHSIG, SIGHUP);
        if (getppid() != parent_) _exit(129);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s : {SIGPIPE, SIGINT, SIGHUP, SIGTERM, SIGXFSZ}) signal(s, SIG_DFL);
        if (dup2(in_, 0) < 0 || dup2(out_, 1) < 0 || dup2(err_, 2) < 0) _exit(126);
        execv(path_, argv_.data());
        sayExecFailed(errno);
        _exit(127);
    }

private:
    void sayExecFailed(int error) const {
        for (std::size_t i = 0; i < std::size(ExecErrors); ++i) {
            if (ExecErrors[i] != error) continue;
            (void)!write(2, failures_[i].data(), failures_[i].size());
            return;
        }
        // An error execve is not known to give: its number, written by hand.
        char digits[16];
        char* end = digits + sizeof digits;
        char* p = end;
        *--p = '\n';
        unsigned value = error < 0 ? 0u : static_cast<unsigned>(error);
        do {
            *--p = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && p > digits);
        (void)!write(2, otherFailure_.data(), otherFailure_.size());
        (void)!write(2, p, static_cast<std::size_t>(end - p));
    }

    const char* path_;
    std::vector<char*> argv_;
    int in_ = -1, out_ = -1, err_ = -1;
    int terminal_;  // the pseudo terminal to make the controlling one, -1 for none
    pid_t parent_;
    std::vector<std::string> failures_;  // one line per ExecErrors entry
    std::string otherFailure_;
};

}  // namespace

bool MakePipe(Descriptor* readEnd, Descriptor* writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    readEnd->reset(ends[0]);
    writeEnd->reset(ends[1]);
    return true;
}

bool StartTool(const ToolStart& start, ToolProcess* process, std::string* error) {
    ToolEnds ends;
    if (!OpenEnds(start, &ends, error)) return false;
    const ChildStart child(start, ends);
    const pid_t pid = fork();
    if (pid == 0) child.run();
    if (pid < 0) return Refuse(error, "cannot start a process");
    // The tool's own ends close as they go out of scope: it holds them now.
    process->pid = pid;
    process->console = std::move(ends.consoleOurs);
    process->output = std::move(ends.outputOurs);
    process->errors = std::move(ends.errorsOurs);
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
            for (int fd : {process->console.get(), process->output.get(), process->errors.get()}) {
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
    process->console.reset();
    process->output.reset();
    process->errors.reset();
    return status;
}

// An exit status passes through unchanged; a tool ended by SIGKILL (9) gives 137.
int ExitCodeOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return 1;
}
