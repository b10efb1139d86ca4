// The runner under faults, for every operation that runs one, with the
// real runner and GNU RCS. The tool is held in the middle of its command
// the way a tool can hang: the RCS file it opens is a FIFO that nobody
// writes. Then the runner is killed (the program stops waiting, removes
// the busy file and says so), or its console is closed (the program goes
// on); and a tool missing from the PATH. Each operation's clean-up still
// runs and no report passes for one that was not written.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "fault_world.h"
#include "tests/runner/harbel_display.h"

namespace {

constexpr const char* Stopped = "was stopped before its command was done.";
constexpr const char* DiffFailed = "Cannot compare C:\\tools\\rcs\\a.c: rcsdiff failed.";

struct RunnerCase {
    const char* operation;
    std::vector<const char*> afterKill;  // the messages after the runner was killed
    bool viewerAfterKill;
    std::vector<const char*> afterEnd;   // ... after a runner that ended without its tool's work
    bool viewerAfterEnd;
};

const RunnerCase RunnerCases[] = {
    {"Checkin", {Stopped}, false, {}, false},
    {"Checkout", {Stopped}, false, {}, false},
    {"Lock", {Stopped}, false, {}, false},
    // The killed runner had made its report, empty; a stopped one removes it.
    {"History", {Stopped}, true, {"Cannot open file RLOG.TMP."}, true},
    {"Diff", {Stopped, DiffFailed}, false, {DiffFailed}, false},
    {"Contents", {Stopped, "Cannot open file a.c."}, true, {"Cannot open file a.c."}, true},
    {"DeleteRevision", {Stopped}, false, {}, false},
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
    explicit Saboteur(std::function<bool(pid_t harbel)> act) {
        thread_ = std::thread([this, act] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            int asleep = 0;
            pid_t harbel = 0;
            while (std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (tool_) {
                    // Acted on: until the runner has ended, or the act says it is done.
                    const char state = ProcessState(harbel);
                    if (state == 0 || state == 'Z' || act(harbel)) return;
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
                if (act(harbel)) return;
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

enum class Fault { Killed, ConsoleClosed, NoTool };

// One operation on a.c under the fault; the expectations of its row.
void RunUnderFault(const RunnerCase& c, Fault fault, VirtualDisplay* display = nullptr) {
    SCOPED_TRACE(c.operation);
    FaultWorld world;
    const std::string tmp = world.drives.root() + "/tmp";
    std::filesystem::create_directory(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    const Tree work = TreeOf(world.workDir());
    const std::string rcsFile = world.rcsPath("a.c"), kept = world.drives.root() + "/a.c,kept";
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    if (fault == Fault::NoTool) setenv("PATH", tmp.c_str(), 1);
    std::unique_ptr<Saboteur> saboteur;
    ViewerSeen viewer;
    Ui ui;
    const OperationCase& operation = OperationNamed(c.operation);
    const bool killed = fault == Fault::Killed;
    OpenOperation(ui, operation, [&](Dialog& d) {
        operation.choose(d);
        if (fault != Fault::NoTool) {
            std::filesystem::rename(rcsFile, kept);
            ASSERT_EQ(mkfifo(rcsFile.c_str(), 0444), 0);
            DosFlushDirectoryCache();
            saboteur = std::make_unique<Saboteur>([&](pid_t harbel) {
                if (killed) return kill(harbel, SIGKILL) == 0;
                // Again until the runner ends: its window may be made before it can be closed.
                if (VirtualDisplay::Window console = display->console()) display->closeWindow(console);
                return false;
            });
        }
        for (const char* text : killed ? c.afterKill : c.afterEnd) ui.onMessage(text);
        if (killed ? c.viewerAfterKill : c.viewerAfterEnd) ExpectViewer(ui, &viewer);
        d.click(IDOK);
    });
    if (saboteur) saboteur->join();
    setenv("PATH", path.c_str(), 1);
    unsetenv("TMPDIR");
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(ui.messages().size(), (killed ? c.afterKill : c.afterEnd).size());
    EXPECT_EQ(viewer.text, "");
    EXPECT_FALSE(world.exists(world.home() + "/_VERDEX.SEM"));
    // Job files gone, a working copy set aside back, the scratch directory gone.
    EXPECT_EQ(Changes(work, TreeOf(world.workDir())), "");
    if (saboteur) {
        ASSERT_NE(saboteur->tool(), 0) << "the tool was never held";
        // Without its runner the tool ends too (it was told of the runner's end).
        EXPECT_TRUE(WaitUntilGone(saboteur->tool())) << "the tool outlived its runner";
        std::filesystem::remove(rcsFile);
        std::filesystem::rename(kept, rcsFile);
    }
}

TEST(RunnerFaults, AKilledRunnerReleasesTheProgramWhichSaysSo) {
    for (const RunnerCase& c : RunnerCases) RunUnderFault(c, Fault::Killed);
}

TEST(RunnerFaults, AToolMissingFromThePathRunsNothing) {
    for (const RunnerCase& c : RunnerCases) RunUnderFault(c, Fault::NoTool);
}

// The console of a runner whose tool never ends can be closed; the program
// then goes on. Skipped where no Xvfb is installed.
TEST(RunnerFaults, ClosingTheConsoleOfAToolThatNeverEndsLetsTheProgramGoOn) {
    VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no Xvfb";
    // The runner opens its console there; the program's own windows stay offscreen.
    const std::string platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    setenv("DISPLAY", display.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    for (const RunnerCase& c : RunnerCases) RunUnderFault(c, Fault::ConsoleClosed, &display);
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    unsetenv("DISPLAY");
}

}  // namespace
