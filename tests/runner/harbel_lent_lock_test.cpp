// A Force check out whose program is killed while its runner works: the
// run that set the working copies aside is not over, and gives nothing
// back, until the runner's last tool has ended.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "tests/support/harbel_world.h"

namespace {

TEST(HarbelLentLock, ASetAsideRunIsNotOverWhileItsRunnerOrToolWorks) {
    HarbelWorld world;
    world.checkedIn("a.c", "one\n");
    world.write(world.work() + "/a.c", "local edits\n");
    world.writeList("co.fil", {"a.c"});
    // co waits at its RCS file until the FIFO is opened for writing.
    const std::string fifo = world.tmp() + "/held";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    world.write(world.semaphore(), "");
    // The runner, orphaned by the program's end, comes back to this process.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t program = fork();
    if (program == 0) {
        // The program: sets the working copy aside, starts the runner and is killed.
        DosChangeDrive(3);
        DosChangeDir("C:\\proj");
        DosAsideRun run;
        DosFileInfo working;
        if (DosStat("C:\\proj\\a.c", &working) != 0 || !run.begin("C:\\proj") || !run.setAside("a.c", working.id))
            _exit(1);
        setenv("LD_PRELOAD", HELD_OPEN_LIBRARY, 1);
        setenv("QM_HELD_FILE", (world.rcsDir() + "/a.c").c_str(), 1);
        setenv("QM_HELD_FIFO", fifo.c_str(), 1);
        if (WinExec("harbel.pif con: con: co -Fco.fil -l", SW_SHOWNORMAL) <= 32) _exit(2);
        const pid_t harbel = LastExecProcessId();
        (void)!write(report[1], &harbel, sizeof harbel);
        kill(getpid(), SIGKILL);
    }
    close(report[1]);
    pid_t harbel = 0;
    ASSERT_EQ(read(report[0], &harbel, sizeof harbel), static_cast<ssize_t>(sizeof harbel));
    close(report[0]);
    int status = 0;
    waitpid(program, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program did not get as far as its runner";
    // co holds GNU RCS's lock file while it waits.
    if (!WaitUntil([&] { return world.entries(world.rcsDir()).size() > 1; }, 5000)) {
        kill(harbel, SIGKILL);
        FAIL() << "co was not held";
    }

    std::vector<DosKeptCopy> kept;
    DosRecoverAside("C:\\proj", &kept);
    EXPECT_FALSE(world.exists(world.work() + "/a.c")) << "given back while co still works";
    EXPECT_TRUE(world.exists(world.work() + "/" + DosAsideFolder));

    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    close(writer);
    const bool ended = WaitUntil([&] { return waitpid(harbel, &status, WNOHANG) == harbel; }, 10000);
    if (!ended) {
        kill(harbel, SIGKILL);
        waitpid(harbel, &status, 0);
    }
    ASSERT_TRUE(ended) << "the runner did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    // Over now: the copy comes back, beside the file co has written.
    DosRecoverAside("C:\\proj", &kept);
    EXPECT_EQ(world.read(world.work() + "/a.c"), "one\n");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(world.read(world.work() + "/" + kept[0].keptAs), "local edits\n");
}

}  // namespace
