// The runner under faults, for every operation that runs one, with the
// real runner and GNU RCS. The tool is held in the middle of its command
// the way a tool can hang: at the open of its RCS file
// (tests/runner/held_open.cpp). Then the runner is killed (the program
// stops waiting, removes the busy file and says so), the tool with it (its
// lock file stays for the next command to report), or its console is
// closed (the program goes on); and a tool missing from the PATH. Each
// operation's clean-up still runs and no report passes for one that was
// not written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "operations/lock.h"
#include "settings/settings_file.h"
#include "tests/support/fault_world.h"
#include "tests/support/harbel_display.h"

namespace {

constexpr const char* Stopped = "was stopped before its command was done.";
constexpr const char* DiffFailed = "Cannot compare C:\\tools\\rcs\\a.c: rcsdiff failed.";
// A runner that ended by itself says what it did not do, and why.
constexpr const char* NotDone = "This file was not done:\na.c: ";

struct RunnerCase {
    const char* operation;
    int radio;  // a radio button chosen besides (0 for none)
    std::vector<const char*> afterKill;  // the messages after the runner was killed
    bool viewerAfterKill;
    std::vector<const char*> afterEnd;   // ... after a runner that ended without its tool's work
    bool viewerAfterEnd;
    bool locks;  // the tool holds GNU RCS's lock file while it waits
};

const RunnerCase RunnerCases[] = {
    {"Checkin", 0, {Stopped}, false, {NotDone}, false, true},
    {"Checkout", 0, {Stopped}, false, {NotDone}, false, true},
    {"Lock", LockRadio, {Stopped}, false, {NotDone}, false, true},
    {"Lock", UnlockRadio, {Stopped}, false, {NotDone}, false, true},
    // The killed runner had made its report, empty; a stopped one removes it.
    {"History", 0, {Stopped}, true, {NotDone, "Cannot open file RLOG.TMP."}, true, false},
    {"Diff", 0, {Stopped, DiffFailed}, false, {NotDone}, false, false},
    {"Contents", 0, {Stopped, "Cannot open file a.c."}, true, {NotDone, "Cannot open file a.c."}, true, false},
    {"DeleteRevision", 0, {Stopped}, false, {NotDone}, false, true},
};

std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream list(task.path() / "children");
        for (pid_t child; list >> child;) children.push_back(child);
    }
    return children;
}

std::string ProcessFile(pid_t pid, const char* name) {
    std::string text = ReadHostFile("/proc/" + std::to_string(pid) + "/" + name);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The state letter of /proc/<pid>/stat ('S' sleeping, 'Z' zombie), 0 when gone.
char ProcessState(pid_t pid) {
    const std::string stat = ProcessFile(pid, "stat");
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : 0;
}

// Acts, from a thread of its own, on the runner of this program once its
// tool (GNU RCS's "rcs", which its tool scripts become) has slept for a
// while, held by the FIFO; the program meanwhile waits for the runner.
// After ten seconds it kills the runner whatever it is doing, so that no
// test can hang on it.
class Saboteur {
public:
    explicit Saboteur(std::function<bool(pid_t harbel, pid_t tool)> act) {
        thread_ = std::thread([this, act] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            int asleep = 0;
            pid_t harbel = 0;
            while (std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (tool_) {
                    // Acted on: until the runner has ended, or the act says it is done.
                    const char state = ProcessState(harbel);
                    if (state == 0 || state == 'Z' || act(harbel, tool_)) return;
                    continue;
                }
                harbel = 0;
                for (pid_t child : ChildrenOf(getpid()))
                    if (ProcessFile(child, "comm") == "harbel") harbel = child;
                pid_t tool = 0;
                for (pid_t child : harbel ? ChildrenOf(harbel) : std::vector<pid_t>())
                    if (ProcessFile(child, "comm") == "rcs" && ProcessState(child) == 'S') tool = child;
                asleep = tool ? asleep + 1 : 0;
                if (asleep < 10) continue;
                tool_ = tool;
                if (act(harbel, tool)) return;
            }
            ADD_FAILURE() << "the runner was not stopped in time";
            if (harbel) kill(harbel, SIGKILL);
        });
    }
    ~Saboteur() { join(); }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    pid_t tool() const { return tool_; }

private:
    std::atomic<pid_t> tool_{0};
    std::thread thread_;
};

// Gone, or a zombie nobody needs: within five seconds.
bool WaitUntilGone(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const char state = ProcessState(pid);
        if (state == 0 || state == 'Z') return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Both killed at one moment, the tool first: stopped, the runner cannot
// see its tool's end and finish the command as if on its own.
bool KillBoth(pid_t harbel, pid_t tool) {
    if (kill(harbel, SIGSTOP) != 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ProcessState(harbel) != 'T' && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(tool, SIGKILL);
    return kill(harbel, SIGKILL) == 0;
}

// What the runners write to the test's standard output (where a runner
// without a display writes its console), while the function runs.
std::string ConsoleOutput(const std::string& file, const std::function<void()>& run) {
    std::fflush(stdout);
    const int saved = dup(1);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(fd, 1);
    close(fd);
    run();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    const std::string text = ReadHostFile(file);
    std::printf("%s", text.c_str());
    return text;
}

std::vector<std::string> Entries(const std::string& hostDirectory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(hostDirectory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// GNU RCS's lock file, left by a tool that was killed, is the user's to
// judge: the next command on the file says the file is in use, changes
// nothing, and neither the program nor its runner removes the lock file.
template <typename Choose>
void ExpectLockFileReportedAndKept(FaultWorld& world, const OperationCase& operation, Choose choose,
                                   const std::vector<std::string>& left) {
    const std::string rcsBefore = world.read(world.rcsPath("a.c"));
    const Tree work = TreeOf(world.workDir());
    Ui ui;
    ui.otherwise([](Dialog& d) { d.click(IDOK); });
    const std::string output = ConsoleOutput(world.drives.root() + "/console.txt", [&] {
        OpenOperation(ui, operation, [&](Dialog& d) {
            choose(d);
            d.click(IDOK);
        });
    });
    EXPECT_NE(output.find("RCS file C:\\tools\\rcs\\a.c is in use"), std::string::npos) << output;
    for (const testdriver::MessageSeen& message : ui.messages())
        EXPECT_EQ(message.text.find(Stopped), std::string::npos) << message.text;
    EXPECT_EQ(Entries(world.rcsDir()), left) << "the lock file was removed";
    EXPECT_EQ(world.read(world.rcsPath("a.c")), rcsBefore);
    EXPECT_FALSE(world.exists(world.home() + "/_VERDEX.SEM"));
    EXPECT_EQ(Changes(work, TreeOf(world.workDir())), "");
}

enum class Fault { Killed, ToolKilled, ConsoleClosed, NoTool };

// The tools started from now on stop at their open of that file, waiting
// on a FIFO nobody writes ("": they run freely again).
void HoldToolsAt(const std::string& hostPath, const std::string& fifo = "") {
    if (hostPath.empty()) {
        unsetenv("LD_PRELOAD");
        unsetenv("QM_HELD_FILE");
        unsetenv("QM_HELD_FIFO");
        return;
    }
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("LD_PRELOAD", HELD_OPEN_LIBRARY, 1);
    setenv("QM_HELD_FILE", hostPath.c_str(), 1);
    setenv("QM_HELD_FIFO", fifo.c_str(), 1);
}

// One operation on a.c under the fault; the expectations of its row.
void RunUnderFault(const RunnerCase& c, Fault fault, VirtualDisplay* display = nullptr) {
    SCOPED_TRACE(std::string(c.operation) + (c.radio == LockRadio ? " (lock)" : c.radio == UnlockRadio ? " (unlock)" : ""));
    FaultWorld world;
    const std::string tmp = world.drives.root() + "/tmp";
    std::filesystem::create_directory(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    const Tree work = TreeOf(world.workDir());
    const std::string rcsFile = world.rcsPath("a.c");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    if (fault == Fault::NoTool) setenv("PATH", tmp.c_str(), 1);
    std::unique_ptr<Saboteur> saboteur;
    ViewerSeen viewer;
    auto ui = std::make_unique<Ui>();
    const OperationCase& operation = OperationNamed(c.operation);
    const bool killed = fault == Fault::Killed || fault == Fault::ToolKilled;
    auto choose = [&](Dialog& d) {
        operation.choose(d);
        if (c.radio) d.click(c.radio);
    };
    std::vector<std::string> rcsEntries;
    const std::string output = ConsoleOutput(world.drives.root() + "/console.txt", [&] {
        OpenOperation(*ui, operation, [&](Dialog& d) {
            choose(d);
            if (fault != Fault::NoTool) {
                HoldToolsAt(rcsFile, tmp + "/held");
                rcsEntries = Entries(world.rcsDir());
                saboteur = std::make_unique<Saboteur>([&](pid_t harbel, pid_t tool) {
                    if (fault == Fault::ToolKilled) return KillBoth(harbel, tool);
                    if (killed) return kill(harbel, SIGKILL) == 0;
                    // Again until the runner ends: its window may be made before it can be closed.
                    if (VirtualDisplay::Window console = display->console()) display->closeWindow(console);
                    return false;
                });
            }
            for (const char* text : killed ? c.afterKill : c.afterEnd) ui->onMessage(text);
            if (killed ? c.viewerAfterKill : c.viewerAfterEnd) ExpectViewer(*ui, &viewer);
            d.click(IDOK);
        });
    });
    if (saboteur) saboteur->join();
    HoldToolsAt("");
    setenv("PATH", path.c_str(), 1);
    unsetenv("TMPDIR");
    EXPECT_TRUE(ui->scriptDone());
    EXPECT_EQ(ui->messages().size(), (killed ? c.afterKill : c.afterEnd).size());
    EXPECT_EQ(viewer.text, "");
    EXPECT_FALSE(world.exists(world.home() + "/_VERDEX.SEM"));
    // Said in the console (here the runner's standard output).
    if (fault == Fault::NoTool) {
        EXPECT_NE(output.find("cannot find the program"), std::string::npos) << output;
    }
    // Job files gone, a working copy set aside back, the scratch directory gone.
    EXPECT_EQ(Changes(work, TreeOf(world.workDir())), "");
    if (saboteur) {
        ASSERT_NE(saboteur->tool(), 0) << "the tool was never held";
        // Without its runner the tool ends too (it was told of the runner's
        // end) and takes its lock file away, unless it was killed itself.
        EXPECT_TRUE(WaitUntilGone(saboteur->tool())) << "the tool outlived its runner";
        const std::vector<std::string> left = Entries(world.rcsDir());
        if (fault == Fault::ToolKilled && c.locks)
            EXPECT_EQ(left.size(), rcsEntries.size() + 1) << "no lock file left by the killed tool";
        else
            EXPECT_EQ(left, rcsEntries);
        // The next command runs under a Ui of its own.
        ui.reset();
        if (fault == Fault::ToolKilled && c.locks) ExpectLockFileReportedAndKept(world, operation, choose, left);
    }
}

TEST(RunnerFaults, AKilledRunnerReleasesTheProgramWhichSaysSo) {
    for (const RunnerCase& c : RunnerCases) RunUnderFault(c, Fault::Killed);
}

TEST(RunnerFaults, AToolKilledWithItsRunnerLeavesItsLockFileForTheNextCommandToReport) {
    for (const RunnerCase& c : RunnerCases) RunUnderFault(c, Fault::ToolKilled);
}

TEST(RunnerFaults, AToolMissingFromThePathRunsNothing) {
    for (const RunnerCase& c : RunnerCases) RunUnderFault(c, Fault::NoTool);
}

// While it lasts, the runners open their consoles on the display; the
// program's own windows stay offscreen.
class ConsolesOn {
public:
    explicit ConsolesOn(const VirtualDisplay& display)
        : platform_(std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "") {
        setenv("DISPLAY", display.name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
    }
    ~ConsolesOn() {
        setenv("QT_QPA_PLATFORM", platform_.c_str(), 1);
        unsetenv("DISPLAY");
    }

private:
    std::string platform_;
};

// The console of a runner whose tool never ends can be closed; the program
// then goes on. Skipped where no Xvfb is installed.
TEST(RunnerFaults, ClosingTheConsoleOfAToolThatNeverEndsLetsTheProgramGoOn) {
    VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no Xvfb";
    ConsolesOn consoles(display);
    for (const RunnerCase& c : RunnerCases) RunUnderFault(c, Fault::ConsoleClosed, &display);
}

// A runner killed in its pause had done its command: the program says that
// it was stopped after it, not before, and the check-in it made is there,
// so that nobody makes it again. Skipped where no Xvfb is installed.
TEST(RunnerFaults, ARunnerKilledInItsPauseSaysItsCommandWasDone) {
    VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no Xvfb";
    ConsolesOn consoles(display);
    FaultWorld world;
    setenv("TMPDIR", world.drives.root().c_str(), 1);
    Settings.PauseAfterRCS = 1;
    // Killed once it has reported and its console waits for a key.
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!killed && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!world.exists(world.home() + "/_VERDEX.RES") || !display.console()) continue;
            for (pid_t child : ChildrenOf(getpid()))
                if (ProcessFile(child, "comm") == "harbel") killed = kill(child, SIGKILL) == 0;
        }
    });
    Ui ui;
    const OperationCase& operation = OperationNamed("Checkin");
    OpenOperation(ui, operation, [&](Dialog& d) {
        operation.choose(d);
        ui.onMessage("was stopped after its command was done.");
        d.click(IDOK);
    });
    killer.join();
    Settings.PauseAfterRCS = 0;
    unsetenv("TMPDIR");
    EXPECT_TRUE(killed);
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONASTERISK);
    EXPECT_NE(world.read(world.rcsPath("a.c")).find("@a fault\n@"), std::string::npos) << "no check-in was made";
    EXPECT_FALSE(world.exists(world.home() + "/_VERDEX.SEM"));
    EXPECT_FALSE(world.exists(world.home() + "/_VERDEX.RES"));
}

}  // namespace
