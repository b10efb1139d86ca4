// What a program killed in the middle of a command leaves in a project's
// directories: its job files and a copy on its way to its name. The next
// program removes them at start-up and before the next command, each only
// while it is still the very file the killed one wrote; what the user put
// in their place, and what a run that still goes has made, stay.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "operations/checkin.h"
#include "operations/copy_move.h"
#include "operations/lock.h"
#include "operations/working_copies.h"
#include "runner/runner.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"

namespace {

namespace fs = std::filesystem;

// A program that writes the job files in the working directory and is
// killed before it can remove them; given a pipe, it waits for the pipe to
// close first (its run goes on meanwhile).
pid_t WriteJobFilesAndDie(const std::vector<std::string>& names, const int* pipeFds = nullptr) {
    pid_t child = fork();
    if (child == 0) {
        EnterDirectory(CurrentWorkDir);
        JobFiles jobs;
        bool inTheWay = false;
        for (const std::string& name : names)
            if (!jobs.write(name, "C:\\tools\\rcs\\a.c\r\n", &inTheWay)) _exit(2);
        if (pipeFds) {
            char byte;
            close(pipeFds[1]);
            (void)!read(pipeFds[0], &byte, 1);
        }
        raise(SIGKILL);
        _exit(1);
    }
    return child;
}

void KillWithJobFiles(const std::vector<std::string>& names) {
    pid_t child = WriteJobFilesAndDie(names);
    ASSERT_GT(child, 0);
    int status = WaitForChild(child);
    ASSERT_TRUE(WIFSIGNALED(status));
    DosFlushDirectoryCache();
}

// The next command removes the job files the killed program wrote, and goes
// on; a file the user has put in the place of one is the user's, and stays:
// the command that needs its name says what to do about it.
TEST(Leftovers, JobFilesOfAKilledProgramGoBeforeTheNextCommand) {
    World world;
    world.project("tools").rcsFile("a.c", BaseTime, RcsFileText(1)).workFile("a.c", BaseTime + 2, "edited\n");
    setenv("LOGNAME", "tester", 1);
    Settings.PauseAfterRCS = 0;
    Settings.ConfirmEmptySuggest = 0;
    KillWithJobFiles({"rcs.fil", "ci.txt"});
    ASSERT_TRUE(world.exists(world.workPath("rcs.fil")));
    fs::remove(world.workPath("ci.txt"));
    world.workFile("ci.txt", BaseTime, "the user's notes\n");
    DosFlushDirectoryCache();

    Ui ui;
    OpenOperation(ui, "Lock", LOCKSDLGPROC, [](Dialog& d) {
        d.doubleClick(AvailableList, "a.c");
        d.click(LockRadio);
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_NE(world.read(world.rcsPath("a.c")).find("tester:1.1"), std::string::npos) << "not locked";
    EXPECT_FALSE(world.exists(world.workPath("rcs.fil")));
    EXPECT_EQ(world.read(world.workPath("ci.txt")), "the user's notes\n");
    EXPECT_FALSE(world.exists(world.workPath(DosAsideFolder)));

    OpenCheckIn(ui, [&](Dialog& d) {
        d.type(CommentField, "fix");
        ui.onMessage("Cannot create file ci.txt. An entry of that name, which this program did not write, is "
                     "already in the directory; it is left as it is. Rename or remove it, then try again.");
        d.click(IDOK);
        EXPECT_TRUE(d.isOpen());
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(world.read(world.workPath("ci.txt")), "the user's notes\n");
    EXPECT_FALSE(world.exists(world.workPath("ci.fil")));
}

// At start-up, every project's job files of runs that are over go; those of
// a run that still goes (another process holds its lock) stay until it ends.
TEST(Leftovers, AtStartUpOnlyTheRunsThatAreOverAreCleared) {
    World world;
    world.project("tools").inStep("a.c");
    KillWithJobFiles({"co.fil"});
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    world.project("busy").inStep("b.c");
    pid_t busy = WriteJobFilesAndDie({"ci.fil"}, pipeFds);
    ASSERT_GT(busy, 0);
    const std::string busyList = world.workPath("ci.fil");
    for (int i = 0; i < 500 && !world.exists(busyList); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(world.exists(busyList));
    DosFlushDirectoryCache();

    Ui ui;
    ASSERT_TRUE(StartTheProgram(world, ui));
    DestroyWindow(MainWindow);
    MainWindow = 0;
    EXPECT_FALSE(world.exists(world.drives.home() + "/tools/work/co.fil"));
    EXPECT_FALSE(world.exists(world.drives.home() + "/tools/work/" + DosAsideFolder));
    EXPECT_TRUE(world.exists(busyList)) << "a run that goes on lost its list";

    close(pipeFds[1]);  // the busy one is killed in its turn
    WaitForChild(busy);
    close(pipeFds[0]);
    RecoverLeftovers(0, CurrentWorkDir);
    EXPECT_FALSE(world.exists(busyList));
    EXPECT_TRUE(ui.messages().empty());
}

// A copy killed on its way leaves its temporary in the target's hidden
// folder; the next Copy or move into that directory removes it, and no
// ".qmcopy" file is ever made beside the target.
TEST(Leftovers, ACopyKilledOnItsWayLeavesNothingForLong) {
    World world;
    world.project("dst");
    world.project("src").inStep("a.c");
    const std::string target = world.drives.home() + "/dst/rcs";
    pid_t child = fork();
    if (child == 0) {
        DosAsideRun run;
        std::string slot;
        if (!run.begin("C:\\dst\\rcs")) _exit(2);
        int fd = run.makeTemporary(&slot);
        if (fd < 0 || write(fd, "half a copy", 11) != 11) _exit(3);
        raise(SIGKILL);
        _exit(1);
    }
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WIFSIGNALED(WaitForChild(child)));
    ASSERT_TRUE(world.exists(target + "/" + DosAsideFolder));
    DosFlushDirectoryCache();

    Ui ui;
    OpenOperation(ui, "CopyMove", COPYMOVEDLGPROC, [](Dialog& d) {
        d.click(SelectAllButton);
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(world.read(target + "/a.c"), "rcs\n");
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(target)) entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{".keep", "a.c"}));
}

}  // namespace
