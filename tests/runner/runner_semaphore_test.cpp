// RunRcsCommand and WaitForRunner with the real runner: the show state and
// the pause marker it is started with, the owner disabled while messages go
// on, a runner that cannot start, a runner killed in the middle.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "runner/runner.h"
#include "tests/support/runner_fixture.h"

namespace {

struct Observed {
    std::string arguments;   // harbel's command line, words joined by blanks
    bool pauseMarker = false;
    bool busyFile = false;
};

// The process whose standard input is the FIFO (the tool harbel started),
// 0 while there is none.
pid_t ReaderOf(const struct stat& fifo) {
    DIR* processes = opendir("/proc");
    if (!processes) return 0;
    pid_t reader = 0;
    while (const dirent* entry = readdir(processes)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        struct stat input;
        if (stat(("/proc/" + name + "/fd/0").c_str(), &input) == 0 && input.st_dev == fifo.st_dev &&
            input.st_ino == fifo.st_ino) {
            reader = static_cast<pid_t>(std::stol(name));
            break;
        }
    }
    closedir(processes);
    return reader;
}

pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // After the name in parentheses: the state, then the parent.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// Watches from another thread while the program waits: harbel runs rcs -t,
// which reads its description from a FIFO. The test holds the FIFO's
// writing end from the start, so that the tool's read waits for the watcher
// however late the watcher comes to run: with no writer yet the read would
// end at once, the command would run through, and a watcher opening the
// FIFO after that would wait for a reader forever.
class HeldRunner {
public:
    explicit HeldRunner(const RunnerWorld& world) : world_(world) {
        std::ofstream(world.work() + "/a.c") << "a\n";
        EXPECT_EQ(world.runTool({"ci", "-q", "-u", "-t-d", "-x", "RCS/a.c"}), 0);
        const std::string fifo = world.work() + "/desc.in";
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Reading and writing: the open waits for no reader.
        writer_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(writer_, 0);
        DosFlushDirectoryCache();
    }
    ~HeldRunner() {
        join();
        if (writer_ >= 0) close(writer_);
    }
    void join() {
        over_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::string command() const { return "harbel.pif con: desc.in rcs -t C:\\proj\\RCS\\a.c"; }
    // Starts the watcher; kill: end harbel with SIGKILL instead of letting
    // it finish; holdMs: how long the command is held after the tool started.
    void watch(bool kill, int holdMs = 0) {
        over_ = false;
        thread_ = std::thread([this, kill, holdMs] {
            struct stat fifo;
            pid_t tool = 0;
            if (fstat(writer_, &fifo) == 0)
                while (!over_ && (tool = ReaderOf(fifo)) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (tool == 0) {
                ADD_FAILURE() << "no tool read the description";
            } else {
                const pid_t runner = ParentOf(tool);
                std::ifstream cmdline("/proc/" + std::to_string(runner) + "/cmdline", std::ios::binary);
                std::ostringstream whole;
                whole << cmdline.rdbuf();
                std::string arguments = whole.str();
                for (char& c : arguments)
                    if (c == '\0') c = ' ';
                seen.arguments = arguments;
                seen.pauseMarker = world_.exists(world_.drives.home() + "/_VERDEX.WAT");
                seen.busyFile = world_.exists(world_.drives.home() + "/_VERDEX.SEM");
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                if (kill) {
                    ::kill(runner, SIGKILL);
                } else if (write(writer_, "held\n", 5) != 5) {
                    ADD_FAILURE() << "the description did not go through";
                }
            }
            // The end of the description lets the tool go on.
            close(writer_);
            writer_ = -1;
        });
    }
    Observed seen;

private:
    const RunnerWorld& world_;
    int writer_ = -1;
    std::atomic<bool> over_{false};
    std::thread thread_;
};

int timerTicks = 0;
bool ownerEnabledOnTick = true;
WindowProcedure previous = nullptr;

LRESULT RecordTicks(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        ++timerTicks;
        if (IsWindowEnabled(hwnd)) ownerEnabledOnTick = true;
    }
    return CallWindowProc(previous, hwnd, message, wParam, lParam);
}

TEST(RunRcsCommand, ShowStateAndPauseMarkerFollowTheSettings) {
    const struct { BOOL icon, pause; const char* show; } cases[] = {
        {TRUE, TRUE, "--show=1"}, {TRUE, FALSE, "--show=2"}, {FALSE, FALSE, "--show=1"}, {FALSE, TRUE, "--show=1"}};
    for (const auto& c : cases) {
        RunnerWorld world;
        std::ofstream(world.drives.home() + "/_VERDEX.WAT");  // left from before
        DosFlushDirectoryCache();
        HeldRunner held(world);
        held.watch(false);
        testdriver::Ui ui;
        RunRcsCommand(world.dialog(), held.command(), c.icon, c.pause);
        held.join();
        EXPECT_NE(held.seen.arguments.find(c.show), std::string::npos) << held.seen.arguments;
        EXPECT_TRUE(held.seen.busyFile);
        EXPECT_EQ(held.seen.pauseMarker, static_cast<bool>(c.pause)) << c.icon << c.pause;
        EXPECT_FALSE(world.exists(world.drives.home() + "/_VERDEX.SEM"));
        EXPECT_FALSE(world.exists(world.drives.home() + "/_VERDEX.WAT"));
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST(WaitForRunner, DisablesTheOwnerWhileMessagesGoOn) {
    RunnerWorld world;
    HeldRunner held(world);
    timerTicks = 0;
    ownerEnabledOnTick = false;
    previous = SubclassWindow(world.dialog(), RecordTicks);
    ASSERT_NE(SetTimer(world.dialog(), 7, 5), 0u);
    held.watch(false, 150);  // long enough for the timer to tick
    RunRcsCommand(world.dialog(), held.command(), FALSE, FALSE);
    held.join();
    KillTimer(world.dialog(), 7);
    EXPECT_GT(timerTicks, 3) << "timers stopped during the wait";
    EXPECT_FALSE(ownerEnabledOnTick) << "the owner was enabled during the wait";
    EXPECT_TRUE(IsWindowEnabled(world.dialog()));
    EXPECT_FALSE(world.exists(world.drives.home() + "/_VERDEX.SEM"));
}

TEST(RunRcsCommand, ARunnerThatCannotStartIsReportedAndLeavesNoSemaphore) {
    RunnerWorld world;
    testdriver::Ui ui;
    ui.onMessage("Cannot start the RCS runner");
    RunRcsCommand(world.dialog(), "no-such-runner.pif con: con: rlog C:\\proj\\RCS\\a.c", FALSE, TRUE);
    int code = 0;
    EXPECT_FALSE(LastRunnerExitCode(&code)) << "a runner that never started has no exit code";
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONHAND);
    EXPECT_FALSE(world.exists(world.drives.home() + "/_VERDEX.SEM"));
    EXPECT_FALSE(world.exists(world.drives.home() + "/_VERDEX.WAT"));
    EXPECT_TRUE(IsWindowEnabled(world.dialog()));
}

TEST(WaitForRunner, EndsWhenTheRunnerIsKilledAndRemovesTheBusyFile) {
    RunnerWorld world;
    HeldRunner held(world);
    held.watch(true);
    testdriver::Ui ui;
    // The dialog must not close as if the command had been done.
    ui.onMessage("was stopped before its command was done.");
    RunRcsCommand(world.dialog(), held.command(), FALSE, FALSE);
    held.join();
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_TRUE(held.seen.busyFile);
    EXPECT_FALSE(world.exists(world.drives.home() + "/_VERDEX.SEM"));
    EXPECT_TRUE(IsWindowEnabled(world.dialog()));
    int code = 0;
    EXPECT_FALSE(LastRunnerExitCode(&code)) << "a killed runner gave an exit code";
    // The tool, left without its runner, ends and takes its lock file away.
    auto entries = [&] {
        auto it = std::filesystem::directory_iterator(world.work() + "/RCS");
        return std::distance(it, std::filesystem::directory_iterator());
    };
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (entries() > 1 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(entries(), 1);
}

// The process's inotify instances, each with the number of watches it holds.
std::map<int, int> InotifyInstances() {
    std::map<int, int> instances;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() != "anon_inode:inotify") continue;
        const int fd = std::stoi(entry.path().filename().string());
        std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
        int watches = 0;
        for (std::string line; std::getline(info, line);)
            if (line.rfind("inotify wd:", 0) == 0) ++watches;
        instances[fd] = watches;
    }
    return instances;
}

// Each wait adds a watch to the one instance the program keeps and removes
// it again: closing an instance can block for milliseconds. (The path cache
// keeps an instance of its own: the wait's is the one whose watch goes with
// the wait.)
TEST(WatchForRemoval, KeepsOneInotifyInstanceForTheProgramsLife) {
    RunnerWorld world;
    int kept = -1;
    for (int round = 0; round < 3; ++round) {
        WatchForRemoval(BusySemaphorePath);
        const std::map<int, int> during = InotifyInstances();
        StopWatchingForRemoval();
        const std::map<int, int> after = InotifyInstances();
        int watching = -1;
        for (const auto& [fd, watches] : during)
            if (watches > 0 && (!after.count(fd) || after.at(fd) < watches)) watching = fd;
        ASSERT_GE(watching, 0) << "round " << round << ": no watch on the busy file's directory";
        if (kept < 0) kept = watching;
        EXPECT_EQ(watching, kept) << "a new instance for each wait";
        ASSERT_TRUE(after.count(kept)) << "round " << round << ": the instance was closed";
        EXPECT_EQ(after.at(kept), 0) << "a watch outlived its wait";
    }
}

// Each runner is reaped as soon as it has ended, while the program only
// runs its messages, not at the next command.
TEST(WaitForRunner, EveryRunnerIsReapedAsSoonAsItEnds) {
    RunnerWorld world;
    std::ofstream(world.work() + "/a.c") << "a\n";
    ASSERT_EQ(world.runTool({"ci", "-q", "-u", "-t-d", "-x", "RCS/a.c"}), 0);
    for (int round = 0; round < 2; ++round) {
        RunRcsCommand(world.dialog(), "harbel.pif rlog.tmp con: rlog C:\\proj\\RCS\\a.c", FALSE, FALSE);
        std::filesystem::remove(world.work() + "/rlog.tmp");  // the report is made new each time
        const std::string runner = "/proc/" + std::to_string(LastExecProcessId());
        for (int i = 0; i < 500 && world.exists(runner); ++i) testdriver::Pump(10);
        EXPECT_FALSE(world.exists(runner)) << "round " << round << ": the runner stays a zombie";
    }
}

}  // namespace
