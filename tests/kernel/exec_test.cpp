// WinExec, the process it started, and the single-instance lock.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/kernel.h"
#include "tests/kernel/kernel_fixture.h"

using Exec = KernelTest;

namespace {
// Polls every 10 ms, up to 500 times, so a program that hangs fails the test after about five
// seconds instead of stalling it.
bool WaitForEnd(int pid) {
    for (int i = 0; i < 500; ++i) {
        if (!IsProcessRunning(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
}  // namespace

TEST_F(Exec, StartsProgramsInTheCurrentDirectoryWithoutAShell) {
    MakeDir("Proj");
    ASSERT_EQ(DosChangeDir("proj"), 0);
    // WinExec reports success by a result above 32. Each quoted part must arrive as one argument
    // without its quotes, and a shell would have expanded $HOME and split the line at the
    // semicolon.
    ASSERT_GT(WinExec("touch \"new file.c\" -- \"$HOME;x\"", SW_SHOWNORMAL), 32u);
    const int pid = LastExecProcessId();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForEnd(pid));
    EXPECT_TRUE(Exists(Host("Proj/new file.c")));
    EXPECT_TRUE(Exists(Host("Proj/$HOME;x")));  // no shell saw the word
    // Reaped: no zombie is left behind.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_FALSE(IsProcessRunning(pid));
}

TEST_F(Exec, ReportsProgramsThatCouldNotStart) {
    // The script is executable but lacks an interpreter line. The kernel refuses such a file,
    // while execvp would hand it to a shell, which would leave "started" in the home directory.
    const std::string script = Write("script", "touch started\n");  // no interpreter line
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    Write("plain", "");
    const std::string cases[] = {
        "", "   ", "no-such-program-anywhere", "C:\\script", script, Host("plain"), "C:\\missing",
        "/",
    };
    for (const std::string& line : cases) {
        SCOPED_TRACE(line);
        EXPECT_LE(WinExec(line.c_str(), SW_SHOWNORMAL), 32u);
    }
    // Left out where such a program stands beside the test program, because the command could then
    // really start.
    if (!Exists(ProgramDirectory() + "/harbel")) {
        EXPECT_LE(WinExec("HARBEL.PIF con: con: ci", SW_SHOWNORMAL), 32u);
    }
    EXPECT_FALSE(Exists(Host("started")));
}

TEST_F(Exec, LongRunningProgramIsSeenRunning) {
    ASSERT_GT(WinExec("sleep 30", SW_SHOWMINIMIZED), 32u);
    const int pid = LastExecProcessId();
    EXPECT_TRUE(IsProcessRunning(pid));
    int code = -1;
    EXPECT_FALSE(ProgramExitCode(pid, 0, &code)) << "a running program has no exit code";
    kill(pid, SIGTERM);
    EXPECT_TRUE(WaitForEnd(pid));
    EXPECT_FALSE(ProgramExitCode(pid, 0, &code)) << "a signal is no exit code";
    // For kill, process 0 means the caller's own group, so a bare kill(0, 0) probe would report it
    // as running.
    EXPECT_FALSE(IsProcessRunning(0));
}

TEST_F(Exec, AnEndedProgramsExitCodeIsKept) {
    for (int expected : {0, 1, 2}) {
        ASSERT_GT(WinExec(("sh -c \"sleep 0.05; exit " + std::to_string(expected) + "\"").c_str(), SW_SHOWNORMAL), 32u);
        const int pid = LastExecProcessId();
        int code = -1;
        // The short sleep gives the call a program that is normally still running, so it has to
        // wait for the end and not just look once.
        EXPECT_TRUE(ProgramExitCode(pid, 5000, &code));
        EXPECT_EQ(code, expected);
        EXPECT_FALSE(IsProcessRunning(pid));
    }
    EXPECT_FALSE(ProgramExitCode(getpid(), 0, nullptr)) << "not a program we started";
}

TEST_F(Exec, ProgramDirectoryIsTheExecutablesOwn) {
    EXPECT_TRUE(Exists(ProgramDirectory() + "/tests_kernel"));
}

// The lock lives as long as the object that took it, and the programs its
// holder starts do not keep it.
TEST_F(Exec, OneCopyHoldsTheInstanceWhileItsLockLives) {
    // What another process finds: 1 when it took the lock (given back as it
    // ended), 0 when the lock was held and it made nothing, -1 when it made
    // something all the same.
    auto TakenByAnotherProcess = [](const std::string& profileDir) {
        const pid_t child = fork();
        if (child == 0) {
            const auto before = Names(profileDir);
            InstanceLock other;
            if (other.take("Quillmark")) _exit(1);
            _exit(Names(profileDir) == before ? 0 : 2);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
        return WEXITSTATUS(status) == 2 ? -1 : WEXITSTATUS(status);
    };
    EXPECT_EQ(TakenByAnotherProcess(profile), 1) << "no copy runs yet";
    {
        InstanceLock first;
        ASSERT_TRUE(first.take("Quillmark"));
        EXPECT_TRUE(first.take("Quillmark")) << "the holder asks again";
        EXPECT_EQ(TakenByAnotherProcess(profile), 0);
        ASSERT_GT(WinExec("sleep 2", SW_SHOWNORMAL), 32u);
        const int started = LastExecProcessId();
        first.release();
        EXPECT_FALSE(first.held());
        EXPECT_EQ(TakenByAnotherProcess(profile), 1) << "a program the holder started kept the lock";
        ASSERT_TRUE(first.take("Quillmark"));
        kill(started, SIGKILL);
        WaitForEnd(started);
    }
    EXPECT_EQ(TakenByAnotherProcess(profile), 1) << "the lock outlived its object";
}

// A started program is told the main window's frame while the window layer
// knows one, and never a stale one inherited from this program's own start.
TEST_F(Exec, StartedProgramsAreToldTheMainWindowsFrame) {
    setenv(MainWindowFrameVariable, "1,2,3,4", 1);
    struct Case {
        bool (*hook)(RECT*);
        const char* told;
    } cases[] = {
        {[](RECT* frame) { *frame = RECT{-10, 20, 630, 500}; return true; }, "-10,20,640,480\n"},
        {[](RECT*) { return false; }, ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        MainWindowFrameHook = c.hook;
        std::remove(Host("told").c_str());
        ASSERT_GT(WinExec("sh -c \"printenv QUILLMARK_MAIN_WINDOW > told; true\"", SW_SHOWNORMAL), 32u);
        ASSERT_TRUE(WaitForEnd(LastExecProcessId()));
        EXPECT_EQ(Read(Host("told")), c.told);
    }
    MainWindowFrameHook = nullptr;
    unsetenv(MainWindowFrameVariable);
}
