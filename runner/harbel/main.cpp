// harbel: the runner. Started as "harbel --show=N OUT IN TOOL ARGS..." in
// the directory the command must run in, it runs the RCS tool (adapted to
// GNU RCS, see plan.cpp) in a console window of its own, or windowless when
// there is no display, and deletes the busy semaphore file when it is done,
// whatever happened.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/kernel.h"
#include "runner/harbel/path_filter.h"
#include "runner/harbel/plan.h"
#include "runner/harbel/session.h"
#include "runner/harbel/signals.h"
#include "runner/harbel/timestamps.h"
#include "runner/harbel/tool_process.h"
#include "runner/runner.h"

namespace {

constexpr int ExitBadInput = 2;
constexpr int ExitToolNotFound = 127;

struct Runner {
    SessionHost host;
    Plan plan;
    int signalFd = -1;
    int outputFile = -1;   // OUT when it is a file
    int stopSignal = 0;    // a signal, or SIGHUP for a closed window
    int status = 0;        // the first failure's exit code
};

void Fail(Runner& runner, int code) {
    if (runner.status == 0) runner.status = code;
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::pair<std::string, std::string>> Replacements(const Plan& plan) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const RcsLink& link : plan.links) pairs.emplace_back(link.linkDirectory + "/", link.shownDirectory);
    return pairs;
}

// The DOS layer's current directory follows the one the runner was started in.
void EnterStartDirectory() {
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return;
    std::string dos = HostToDosPath(cwd);
    std::free(cwd);
    if (dos.size() >= 2 && dos[1] == ':') {
        DosChangeDrive(std::toupper(static_cast<unsigned char>(dos[0])) - 'A' + 1);
        DosChangeDir(dos);
    }
}

// One run of the tool; gives its exit code. A run stopped early (signal,
// window closed) sets stopSignal.
int RunOnce(Runner& runner, const std::vector<std::string>& args, bool keyboardInput) {
    ToolStart start;
    start.path = runner.plan.toolPath;
    start.args = args;
    start.pseudoTerminal = runner.host.window;
    start.keyboardInput = keyboardInput;
    start.stdoutToPipe = runner.outputFile >= 0;
    int stdinFd = -1;
    if (!runner.plan.stdinHost.empty()) {
        stdinFd = open(runner.plan.stdinHost.c_str(), O_RDONLY | O_CLOEXEC);
        if (stdinFd < 0) {
            runner.host.write("harbel: cannot read the input " + runner.plan.stdinHost + "\n");
            return ExitBadInput;
        }
    }
    start.stdinFd = stdinFd;
    ToolProcess process;
    std::string error;
    ForwardSignals();
    bool started = StartTool(start, &process, &error);
    if (stdinFd >= 0) close(stdinFd);
    if (!started) {
        ExitOnSignal(runner.signalFd);
        runner.host.write("harbel: " + error + "\n");
        return ExitToolNotFound;
    }
    runner.host.keyboardTo(keyboardInput ? process.consoleFd : -1);

    PathFilter consoleFilter(Replacements(runner.plan));
    PathFilter outputFilter(Replacements(runner.plan));
    bool consoleOpen = true;
    bool outputOpen = process.outputFd >= 0;
    bool reaped = false;
    int waitStatus = 0;
    // Readable once the tool has ended: its end wakes the wait at once
    // rather than at the next tick (the pipes close a moment before the
    // tool can be reaped).
    int endFd = static_cast<int>(syscall(SYS_pidfd_open, process.pid, 0));

    auto onReadable = [&](int fd) -> bool {
        if (fd == endFd) return false;
        if (fd == runner.signalFd) {
            int s = TakeSignal(fd);
            if (s) runner.stopSignal = s;
            return true;
        }
        char buffer[8192];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
        bool isConsole = fd == process.consoleFd;
        PathFilter& filter = isConsole ? consoleFilter : outputFilter;
        if (n <= 0) {  // end of file, or EIO from a terminal whose tool has gone
            std::string rest = filter.flush();
            if (isConsole) {
                runner.host.write(rest);
                consoleOpen = false;
            } else {
                WriteAll(runner.outputFile, rest);
                outputOpen = false;
            }
            return false;
        }
        std::string shown = filter.feed(std::string(buffer, static_cast<std::size_t>(n)));
        if (isConsole)
            runner.host.write(shown);
        else
            WriteAll(runner.outputFile, shown);
        return true;
    };
    auto done = [&]() -> bool {
        if (runner.stopSignal) return true;
        if (consoleOpen || outputOpen) return false;
        if (!reaped) {
            pid_t r = waitpid(process.pid, &waitStatus, WNOHANG);
            if (r == process.pid || (r < 0 && errno == ECHILD)) reaped = true;
        }
        return reaped;
    };
    std::vector<int> fds = {process.consoleFd, runner.signalFd};
    if (process.outputFd >= 0) fds.push_back(process.outputFd);
    if (endFd >= 0) fds.push_back(endFd);
    bool windowStayed = runner.host.runUntil(fds, onReadable, done);
    if (endFd >= 0) close(endFd);
    runner.host.keyboardTo(-1);
    if (int s = TakeSignal(runner.signalFd)) runner.stopSignal = s;
    if (!windowStayed && !runner.stopSignal) runner.stopSignal = SIGHUP;
    int code;
    if (runner.stopSignal && !reaped) {
        StopTool(&process, runner.stopSignal);
        code = 128 + runner.stopSignal;
    } else {
        if (process.consoleFd >= 0) close(process.consoleFd);
        if (process.outputFd >= 0) close(process.outputFd);
        code = ExitCodeOf(waitStatus);
    }
    if (!runner.stopSignal) ExitOnSignal(runner.signalFd);
    return code;
}

// One run per file, so that each file is judged by its own run's exit
// status before its times are touched.
void RunPlan(Runner& runner, bool keyboardInput) {
    const Plan& plan = runner.plan;
    if (plan.files.empty()) {
        // A list that named nothing usable runs nothing; a command without
        // files runs once, and the tool says what it needs.
        if (!plan.filesNamed) Fail(runner, RunOnce(runner, RunArguments(plan, -1), keyboardInput));
        return;
    }
    for (std::size_t i = 0; i < plan.files.size() && !runner.stopSignal; ++i) {
        int code = RunOnce(runner, RunArguments(plan, static_cast<int>(i)), keyboardInput);
        Fail(runner, code);
        if (code == 0 && plan.keepTimes && !runner.stopSignal)
            KeepTimesTogether(plan.files[i].workingHost, plan.files[i].rcsHost);
    }
}

void RemovePrivateDirectory(const std::string& directory, const Plan& plan) {
    for (const RcsLink& link : plan.links) {
        unlink(link.linkDirectory.c_str());  // the link only, never what it points at
        std::string parent = link.linkDirectory.substr(0, link.linkDirectory.rfind('/'));
        rmdir(parent.c_str());
    }
    unlink((directory + "/description").c_str());
    rmdir(directory.c_str());
}

// The console window's module lies beside the runner in the build tree, and
// in ../lib/quillmark when installed (packaging/CMakeLists.txt).
const ConsoleFunctions* LoadConsole() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return nullptr;
    std::string path(self, static_cast<std::size_t>(n));
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    void* module = nullptr;
    for (const char* place : {"", "../lib/quillmark/"}) {
        path = directory + place + "harbel-console.so";
        if (access(path.c_str(), F_OK) == 0) {
            module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            break;
        }
    }
    if (!module) return nullptr;
    auto entry = reinterpret_cast<const ConsoleFunctions* (*)()>(dlsym(module, CONSOLE_MODULE_ENTRY));
    return entry ? entry() : nullptr;
}

std::string PrivateDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/harbel.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return "";
    return buffer.data();
}

}  // namespace

int main(int argc, char** argv) {
    Runner runner;
    // Until a tool runs, a signal only has the busy file to remove.
    runner.signalFd = InstallSignalPipe(DosToHostPath(BusySemaphorePath));

    int showState = SW_SHOWNORMAL;
    int first = 1;
    if (argc > 1 && std::strncmp(argv[1], "--show=", 7) == 0) {
        showState = std::atoi(argv[1] + 7);
        first = 2;
    }
    std::vector<std::string> words(argv + first, argv + argc);
    EnterStartDirectory();

    runner.host = WindowlessHost();
    const ConsoleFunctions* console = nullptr;
    if (ConsoleDisplayAvailable()) {
        std::string title = "RCS:";
        for (std::size_t i = 2; i < words.size(); ++i) title += " " + words[i];
        console = LoadConsole();
        // Qt reads options from its arguments: it gets none of the command's.
        static char programName[] = "harbel";
        static char* qtArguments[] = {programName, nullptr};
        static int qtArgumentCount = 1;
        if (console && console->open(&qtArgumentCount, qtArguments, title, showState)) {
            runner.host.window = true;
            runner.host.write = console->write;
            runner.host.runUntil = console->runUntil;
            runner.host.keyboardTo = console->setKeyboardTarget;
            runner.host.waitForKey = console->waitForKey;
        }
    }

    std::string privateDirectory;
    if (words.size() < 3) {
        runner.host.write("harbel: usage: harbel [--show=N] OUTPUT INPUT COMMAND [ARGUMENTS...]\n");
        Fail(runner, ExitBadInput);
    } else if ((privateDirectory = PrivateDirectory()).empty()) {
        runner.host.write(std::string("harbel: cannot make a private directory: ") + std::strerror(errno) + "\n");
        Fail(runner, ExitBadInput);
    } else {
        std::vector<std::string> command(words.begin() + 2, words.end());
        runner.plan = MakePlan(words[0], words[1], command, privateDirectory);
        for (const std::string& problem : runner.plan.problems) runner.host.write("harbel: " + problem + "\n");
        if (!runner.plan.problems.empty()) Fail(runner, ExitBadInput);
        if (!runner.plan.fatal && !runner.plan.stdoutHost.empty()) {
            runner.outputFile = open(runner.plan.stdoutHost.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (runner.outputFile < 0) {
                runner.host.write("harbel: cannot write " + words[0] + ": " + std::strerror(errno) + "\n");
                runner.plan.fatal = true;
                Fail(runner, ExitBadInput);
            }
        }
        if (!runner.plan.fatal) {
            if (runner.plan.toolPath.empty()) {
                runner.host.write("harbel: cannot find the program \"" + runner.plan.tool + "\" on the PATH\n");
                Fail(runner, ExitToolNotFound);
            } else {
                bool keyboardInput = runner.host.window && words[1].size() == 4 &&
                                     strncasecmp(words[1].c_str(), "con:", 4) == 0;
                RunPlan(runner, keyboardInput);
            }
        }
        if (runner.outputFile >= 0) close(runner.outputFile);
        RemovePrivateDirectory(privateDirectory, runner.plan);
    }

    if (runner.host.window && !runner.stopSignal) {
        if (runner.status != 0)
            runner.host.waitForKey("\nThe command failed (exit status " + std::to_string(runner.status) +
                                       "). Press a key to close this window.",
                                   true);
        else if (DosAccess(PauseMarkerPath, 0) == 0)
            runner.host.waitForKey("\nPress a key to close this window.", false);
    }
    DosUnlink(BusySemaphorePath);
    if (runner.host.window) console->close();
    return runner.status;
}
