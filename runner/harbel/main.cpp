// harbel: the runner. Started as "harbel --show=N OUT IN TOOL ARGS..." in
// the directory the command must run in, it runs the RCS tool (adapted to
// GNU RCS, see plan.cpp) in a console window of its own, or windowless when
// there is no display, and deletes the busy semaphore file when it is done,
// whatever happened.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/kernel.h"
#include "runner/harbel/caption.h"
#include "runner/harbel/command_run.h"
#include "runner/harbel/descriptor.h"
#include "runner/harbel/host_files.h"
#include "runner/harbel/lent_descriptors.h"
#include "runner/harbel/lock_questions.h"
#include "runner/harbel/options.h"
#include "runner/harbel/outcome_report.h"
#include "runner/harbel/plan.h"
#include "runner/harbel/private_directory.h"
#include "runner/harbel/session.h"
#include "runner/harbel/signals.h"
#include "runner/harbel/trace.h"
#include "runner/shared/protocol.h"

namespace {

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

// The console window's module lies beside the runner in the build tree, and
// in QUILLMARK_MODULE_FROM_BIN ("../lib/quillmark") when installed
// (packaging/CMakeLists.txt).
const ConsoleFunctions* LoadConsole() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return nullptr;
    std::string path(self, static_cast<std::size_t>(n));
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    void* module = nullptr;
    for (const char* place : {"", QUILLMARK_MODULE_FROM_BIN "/"}) {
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

// Text from a terminal, for a plain output stream.
std::string WithoutCarriageReturns(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
    return plain;
}

bool PauseAsked() { return DosAccess(PauseMarkerPath, 0) == 0; }

// Loads the console's module on a thread of its own, so that the tool's
// end is seen, and the program released, while Qt's libraries load; then,
// while the application starts, the thread does what needs none (the font
// configuration read). No tool starts while it is at work: no fork meets it.
class ConsoleLoader {
public:
    ConsoleLoader() {
        if (pipe2(ready_, O_CLOEXEC) != 0) ready_[0] = ready_[1] = -1;
    }
    ~ConsoleLoader() {
        join();
        for (int fd : ready_)
            if (fd >= 0) close(fd);
    }
    void start() {
        working_ = true;
        thread_ = std::thread([this] {
            const ConsoleFunctions* functions = LoadConsole();
            functions_.store(functions, std::memory_order_release);
            Trace("console loaded");
            char done = 1;
            (void)!write(ready_[1], &done, 1);
            if (functions && functions->prepare) functions->prepare();
            Trace("console prepared");
            working_ = false;
        });
    }
    // Readable once the module is loaded (or failed to load).
    int readyFd() const { return ready_[0]; }
    // The module, waited for.
    const ConsoleFunctions* loaded() const {
        struct pollfd ready = {ready_[0], POLLIN, 0};
        while (working_ && ready_[0] >= 0 && poll(&ready, 1, -1) < 0 && errno == EINTR) {
        }
        return functions_.load(std::memory_order_acquire);
    }
    // For Advance: a descriptor while the thread is at work, so that no
    // batch starts meanwhile; -1 after.
    int busyFd() const { return working_ ? ready_[0] : -1; }
    void join() {
        if (thread_.joinable()) thread_.join();
        working_ = false;
    }

private:
    int ready_[2];
    std::thread thread_;
    std::atomic<const ConsoleFunctions*> functions_{nullptr};
    std::atomic<bool> working_{false};
};

// A command still at work after this long gets its window. GNU RCS does a
// file in a few milliseconds, so the commands of one file, most of them,
// end first and cost nothing for a window (Qt is not even loaded); a longer
// one shows its window a tenth of a second later than it could, which
// nobody takes for a wait.
// HARBEL_WINDOW_DELAY gives another, in milliseconds (0: at once).
constexpr long WindowDelayMilliseconds = 100;

long WindowDelay() {
    const char* given = std::getenv("HARBEL_WINDOW_DELAY");
    if (!given || !*given) return WindowDelayMilliseconds;
    char* end = nullptr;
    const long value = std::strtol(given, &end, 10);
    return *end == '\0' && value >= 0 ? std::min(value, 24L * 3600 * 1000) : WindowDelayMilliseconds;
}
// A tool whose output stops in the middle of a line and stays quiet this
// long is asking something (a prompt): its window comes at once. Output
// arrives in pieces that end anywhere, so a piece alone tells nothing.
constexpr long PromptQuietMilliseconds = 15;

timespec MonotonicIn(long milliseconds) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long nanoseconds = now.tv_nsec + milliseconds * 1000000LL;
    now.tv_sec += static_cast<time_t>(nanoseconds / 1000000000LL);
    now.tv_nsec = static_cast<long>(nanoseconds % 1000000000LL);
    return now;
}

bool Earlier(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Runs the command (its batches starting as they come) until it is over,
// the delay has passed, or the tool asks something on the terminal. True
// when the command is over.
bool RunForTheDelay(CommandRun& run) {
    Descriptor timer(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    if (!timer.valid()) return false;
    const timespec deadline = MonotonicIn(WindowDelay());
    auto expireAt = [&timer](const timespec& at) {
        itimerspec when{};
        when.it_value = at;
        timerfd_settime(timer.get(), TFD_TIMER_ABSTIME, &when, nullptr);
    };
    expireAt(deadline);
    const auto write = run.host.write;
    run.host.write = [&run, write, expireAt, deadline](const std::string& text) {
        write(text);
        if (!run.keyboardInput || text.empty()) return;
        const timespec quiet = MonotonicIn(PromptQuietMilliseconds);
        expireAt(text.back() != '\n' && Earlier(quiet, deadline) ? quiet : deadline);
    };
    bool over = false;
    for (;;) {
        if ((over = Advance(run, true, timer.get()))) break;
        std::uint64_t expirations = 0;
        if (read(timer.get(), &expirations, sizeof expirations) == sizeof expirations) break;
        // Between two batches: the next one starts.
        if (!run.current && (over = Advance(run, false))) break;
    }
    run.host.write = write;
    Trace(over ? "command over within the delay" : "window delay over");
    return over;
}

// The console window, brought up while the tool already runs, once the
// delay has passed. Between the steps of loading Qt the command advances,
// and a command that is over with nothing to ask before its window could
// show gets none (it would only flash). What the tool wrote meanwhile is kept for the window. Gives
// the console once its window shows; otherwise the run goes on windowless.
// Started hidden (SW_HIDE), the command runs to its end out of sight, its
// tool given no keys, and its window comes up, as a normal one, only to
// show a failure.
const ConsoleFunctions* OpenConsole(CommandRun& run, ConsoleLoader& loader, const std::string& title,
                                    int showState) {
    std::string early;
    run.host.write = [&early](const std::string& text) { early += text; };
    run.host.keyboardTo = [](int) {};
    auto noWindowNeeded = [&](bool over) {
        return over && (run.stopSignal || (run.status == 0 && !PauseAsked()));
    };
    const ConsoleFunctions* console = nullptr;
    bool shown = false;
    if (showState == SW_HIDE) {
        run.keyboardNeverComes = true;
        Advance(run, true);
        showState = SW_SHOWNORMAL;
    }
    // The first run starts before the loader's thread: no fork meets it.
    // Unless the pause marker will keep it up anyway, the window waits for
    // the delay.
    bool over = Advance(run, false);
    if (!over && !PauseAsked() && WindowDelay() > 0) over = RunForTheDelay(run);
    if (!noWindowNeeded(over)) {
        loader.start();
        if (!noWindowNeeded(Advance(run, true, loader.readyFd())) && (console = loader.loaded())) {
            // Qt reads options from its arguments: it gets none of the command's.
            static char programName[] = "harbel";
            static char* qtArguments[] = {programName, nullptr};
            static int qtArgumentCount = 1;
            if (console->start(&qtArgumentCount, qtArguments)) {
                Trace("application started");
                if (!noWindowNeeded(Advance(run, false, loader.busyFd()))) {
                    console->create(title);
                    Trace("window made");
                    if (!noWindowNeeded(Advance(run, false, loader.busyFd()))) {
                        console->write(early);
                        early.clear();
                        console->show(showState);
                        Trace("window shown");
                        shown = true;
                    }
                }
            }
        }
    }
    if (!shown) {
        // A command that goes on may start its next batch: not beside the thread.
        if (run.current || run.nextBatch < run.batches.size()) loader.join();
        // The tool's terminal then goes to standard output, and has no keyboard.
        run.host = WindowlessHost();
        auto write = run.host.write;
        run.host.write = [write](const std::string& text) { write(WithoutCarriageReturns(text)); };
        run.host.write(early);
        run.keyboardNeverComes = true;
        return console;
    }
    loader.join();
    run.host.window = true;
    run.host.write = console->write;
    run.host.runUntil = console->runUntil;
    run.host.keyboardTo = console->setKeyboardTarget;
    run.host.waitForKey = console->waitForKey;
    run.host.keyboardTo(KeyboardDescriptor(run));
    return console;
}

// The runner's own reason for running nothing: the problems that are not
// about one refused file.
std::string PlanProblem(const Plan& plan) {
    std::string reason;
    for (const std::string& problem : plan.problems) {
        bool aboutAFile = false;
        for (const RefusedFile& file : plan.refused) aboutAFile = aboutAFile || problem == file.dosPath + ": " + file.reason;
        if (!aboutAFile) reason += (reason.empty() ? "" : "; ") + problem;
    }
    return reason;
}

// ---- The steps of a run, in their order -----------------------------------

// "--help" and "--version", for a person.
int AnswerAPerson(const HarbelOptions& options) {
    std::fputs(options.request == HarbelOptions::Request::Help ? HarbelUsageText().c_str()
                                                                : "harbel (Quillmark) " QUILLMARK_VERSION "\n",
               stdout);
    return 0;
}

// Until a tool runs, a signal only has the busy file to remove. A write
// past the file-size limit fails (EFBIG) and is reported, where the signal
// would end the runner half way through.
void TakeTheSignals(CommandRun& run) {
    run.signalFd = InstallSignalPipe(DosToHostPath(BusySemaphorePath));
    signal(SIGXFSZ, SIG_IGN);
}

// The runner's own reason for running nothing, said and counted.
void SayNotRun(CommandRun& run, const std::string& reason, int code) {
    run.notRunReason = reason;
    run.host.write("harbel: " + reason + "\n");
    Fail(run, code);
}

// The plan of the command and its batches. False when there is no plan to
// run: the command line is short, or there is no private directory for it.
bool PlanTheCommand(CommandRun& run, const HarbelOptions& options, bool display,
                    PrivateDirectory* privateDirectory) {
    const std::vector<std::string>& words = options.words;
    std::string error;
    if (words.size() < 3) {
        SayNotRun(run, "usage: harbel [--show=N] [--errors=FILE] [--answers=FILE] OUTPUT INPUT COMMAND [ARGUMENTS...]", ExitBadInput);
        return false;
    }
    if (!MakePrivateDirectory(privateDirectory, &error)) {
        SayNotRun(run, "cannot make a private directory: " + error, ExitBadInput);
        return false;
    }
    std::vector<std::string> command(words.begin() + 2, words.end());
    run.plan = MakePlan(words[0], words[1], command, privateDirectory->path);
    if (!options.answersFrom.empty() && !run.plan.fatal) TakeLockAnswers(run.plan, options.answersFrom);
    for (const std::string& problem : run.plan.problems) run.host.write("harbel: " + problem + "\n");
    if (!run.plan.problems.empty()) Fail(run, ExitBadInput);
    if (run.plan.fatal) run.notRunReason = PlanProblem(run.plan);
    if (!run.plan.fatal && run.plan.toolPath.empty()) {
        SayNotRun(run, "cannot find the program \"" + run.plan.tool + "\" on the PATH", ExitToolNotFound);
        run.plan.fatal = true;
    }
    if (!run.plan.fatal) {
        // Prepared answers are the tool's input: the keyboard gives none.
        run.keyboardInput = display && strcasecmp(words[1].c_str(), "con:") == 0 && !run.plan.answered;
        // A list that named nothing usable runs nothing; a command without
        // files runs once, and the tool says what it needs.
        if (!run.plan.files.empty() || !run.plan.filesNamed) run.batches = Batches(run.plan, ArgumentRoom());
    }
    return true;
}

// A file the run writes, made new: an entry put at its name since the
// program looked (a link to a file elsewhere) is never written through or
// replaced. -1 with the reason when it cannot be made.
int MakeNewFile(const std::string& hostPath, std::string* reason) {
    const int fd = OpenWithoutBlocking(hostPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, true, reason);
    if (fd < 0 && *reason == std::strerror(EEXIST)) *reason = "an entry of that name is already there";
    return fd;
}

// OUT, and the errors file, are made only for a tool that runs, so that no
// empty report passes for one. When one cannot be made nothing runs, and
// nothing of the other is left.
void MakeTheOutputs(CommandRun& run, const HarbelOptions& options) {
    if (run.batches.empty()) return;
    if (!run.plan.stdoutHost.empty()) {
        run.outputName = options.words[0];
        std::string reason;
        run.outputFile = MakeNewFile(run.plan.stdoutHost, &reason);
        if (run.outputFile < 0) {
            run.batches.clear();
            SayNotRun(run, "cannot write " + run.outputName + ": " + reason, ExitBadInput);
            return;
        }
    }
    if (options.errorsTo.empty()) return;
    run.errorsName = options.errorsTo;
    run.errorsHost = DosToHostPath(options.errorsTo);
    std::string reason = "cannot write the output there";
    if (!run.errorsHost.empty()) run.errorsFile = MakeNewFile(run.errorsHost, &reason);
    if (run.errorsFile >= 0) return;
    run.batches.clear();
    if (run.outputFile >= 0) {
        close(run.outputFile);
        run.outputFile = -1;
        unlink(run.plan.stdoutHost.c_str());
    }
    SayNotRun(run, "cannot write " + options.errorsTo + ": " + reason, ExitBadInput);
}

// A report cut short (a failed write, a command stopped half way) must not
// pass for the whole one; nor may what a stopped command left in the
// errors file.
void CloseTheOutputs(CommandRun& run) {
    if (run.outputFile >= 0) {
        if (close(run.outputFile) != 0 && !run.outputError) {
            run.outputError = errno;
            run.host.write("harbel: cannot write " + run.outputName + ": " + std::strerror(errno) + "\n");
            Fail(run, ExitBadInput);
        }
        if (run.outputError || run.stopSignal) unlink(run.plan.stdoutHost.c_str());
        if (run.outputError) NotDone(run, "cannot write " + run.outputName + ": " + std::strerror(run.outputError));
    }
    if (run.errorsFile >= 0) {
        if (close(run.errorsFile) != 0 || run.stopSignal) unlink(run.errorsHost.c_str());
        run.errorsFile = -1;
    }
}

// A failed command stays on the screen until a key; a good one only when
// the program asked for the pause.
void WaitForAKeyWhenAsked(CommandRun& run) {
    if (!run.host.window || run.stopSignal) return;
    if (run.status != 0)
        run.host.waitForKey("\nThe command failed (exit status " + std::to_string(run.status) +
                                "). Press a key to close this window.",
                            true);
    else if (PauseAsked())
        run.host.waitForKey("\nPress a key to close this window.", false);
}

// The program may start the next runner now: this one's busy file is gone.
void ReleaseTheProgram() {
    DosUnlink(BusySemaphorePath);
    Trace("busy file removed");
    ForgetBusyFile();
}

}  // namespace

int main(int argc, char** argv) {
    const HarbelOptions options = ReadHarbelOptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (options.request != HarbelOptions::Request::Run) return AnswerAPerson(options);
    CommandRun run;
    // A set-aside run's lock, held until the last tool has ended.
    std::vector<int> lent = TakeLentDescriptors();
    TakeTheSignals(run);
    EnterStartDirectory();

    const bool display = ConsoleDisplayAvailable();
    run.host = WindowlessHost();
    run.pseudoTerminal = display;
    PrivateDirectory privateDirectory;
    if (PlanTheCommand(run, options, display, &privateDirectory)) MakeTheOutputs(run, options);

    ConsoleLoader loader;
    const ConsoleFunctions* console = nullptr;
    if (display) {
        const std::vector<std::string>& words = options.words;
        std::vector<std::string> command(words.begin() + std::min<std::size_t>(2, words.size()), words.end());
        console = OpenConsole(run, loader, ConsoleCaption(command, run.plan), options.showState);
    }
    Advance(run, true);
    // Every tool has ended: the program's set-aside run may count as over.
    ReleaseLentDescriptors(&lent);

    CloseTheOutputs(run);
    RemovePrivateDirectory(&privateDirectory);
    // Said before the pause: a runner killed in it has done its command.
    WriteOutcomeReport(DosToHostPath(RunOutcomePath), {static_cast<long>(getpid()), NotDoneFiles(run)});
    WaitForAKeyWhenAsked(run);
    ReleaseTheProgram();
    // Off the program's path: the module's loading, Qt's end, the leftovers.
    loader.join();
    if (console) console->close();
    RemoveAbandonedPrivateDirectories();
    return ExitCode(run);
}
