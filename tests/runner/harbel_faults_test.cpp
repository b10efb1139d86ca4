// What the runner does with bad input and when it is stopped: it reports,
// does the rest, never touches what it should not, and always releases the
// program's wait.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "harbel_world.h"

namespace {

TEST(HarbelFaults, BadListEntriesAreReportedAndTheOthersStillDone) {
    HarbelWorld world("rcs");
    world.write(world.work() + "/good.c", "good\n");
    world.write(world.rcsDir() + "/sub/.keep", "");
    world.write(world.work() + "/ci.txt", "d");
    world.write(world.work() + "/ci.fil",
                world.dosRcs("missing\\x.c") + "\r\n" +   // its directory does not exist
                world.dosRcs("sub") + "\r\n" +            // a directory
                "Q:\\nowhere\\a.c\r\n" +                   // no such drive
                "C:\\proj\\ci.txt\r\n" +                   // the working file itself
                world.dosRcs("good.c") + "\r\n");
    HarbelRun r = world.run({"con:", "con:", "ci", "-Fci.fil", "-tci.txt", "-u"});
    EXPECT_NE(r.status, 0);
    for (const char* name : {"missing\\x.c", "\\sub:", "Q:\\nowhere\\a.c", "C:\\proj\\ci.txt"})
        EXPECT_NE(r.output.find(name), std::string::npos) << name << " not reported in\n" << r.output;
    EXPECT_TRUE(world.exists(world.rcsDir() + "/good.c"));
    EXPECT_EQ(world.read(world.work() + "/ci.txt"), "d") << "the working directory's files are not RCS files";
    EXPECT_EQ(world.entries(world.rcsDir()), (std::vector<std::string>{"good.c", "sub"}));
}

TEST(HarbelFaults, AMissingRcsFileIsReportedByTheTool) {
    HarbelWorld world;
    world.checkedIn("a.c", "a\n");
    world.writeList("co.fil", {"gone.c", "a.c"});
    std::remove((world.work() + "/a.c").c_str());
    HarbelRun r = world.run({"con:", "con:", "co", "-Fco.fil"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("gone.c"), std::string::npos) << r.output;
    EXPECT_EQ(world.read(world.work() + "/a.c"), "a\n");
}

// Names that a shell or an option parser would take apart travel whole.
TEST(HarbelFaults, NamesWithBlanksQuotesAndALeadingDashStayFileNames) {
    HarbelWorld world;
    const std::vector<std::string> names = {"-rf.c", "two words.c", "say \"hi\".c", "$(touch x);.c"};
    for (const std::string& name : names) world.write(world.work() + "/" + name, name + "\n");
    world.writeList("ci.fil", names);
    world.write(world.work() + "/ci.txt", "desc");
    HarbelRun r = world.run({"con:", "con:", "ci", "-Fci.fil", "-tci.txt", "-u"});
    ASSERT_EQ(r.status, 0) << r.output;
    for (const std::string& name : names) {
        EXPECT_TRUE(world.exists(world.rcsDir() + "/" + name)) << name;
        // ... and on the command line itself, as one word.
        r = world.run({"rlog.tmp", "con:", "rlog", world.dosRcs(name)});
        EXPECT_EQ(r.status, 0) << name << "\n" << r.output;
        EXPECT_NE(world.read(world.work() + "/rlog.tmp").find("Working file: " + name + "\n"), std::string::npos)
            << name;
    }
    EXPECT_FALSE(world.exists(world.work() + "/x"));
}

// A working file that happens to carry a tool's name is a file, not the tool,
// whatever empty or relative entries the PATH holds.
TEST(HarbelFaults, AProgramInTheWorkingDirectoryNeverStandsInForTheTool) {
    HarbelWorld world;
    world.checkedIn("a.c", "a\n");
    world.write(world.work() + "/rlog", "#!/bin/sh\necho impostor > ran\n");
    chmod((world.work() + "/rlog").c_str(), 0755);
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    for (const std::string& path : {":" + saved, ".:" + saved, "./:" + saved}) {
        setenv("PATH", path.c_str(), 1);
        HarbelRun r = world.run({"rlog.tmp", "con:", "rlog", world.dosRcs("a.c")});
        setenv("PATH", saved.c_str(), 1);
        EXPECT_EQ(r.status, 0) << path << "\n" << r.output;
        EXPECT_FALSE(world.exists(world.work() + "/ran")) << path;
        EXPECT_NE(world.read(world.work() + "/rlog.tmp").find("Working file: a.c\n"), std::string::npos) << path;
    }
}

// A display that is named but cannot be reached gives a windowless run that
// does the command and ends cleanly.
TEST(HarbelFaults, AnUnreachableDisplayGivesAWindowlessRun) {
    HarbelWorld world;
    world.checkedIn("a.c", "a\n");
    const std::string savedDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", ":9731", 1);
    for (const char* platform : {"", "xcb"}) {
        if (*platform)
            setenv("QT_QPA_PLATFORM", platform, 1);
        else
            unsetenv("QT_QPA_PLATFORM");
        HarbelRun r = world.run({"rlog.tmp", "con:", "rlog", "-h", world.dosRcs("a.c")});
        EXPECT_EQ(r.status, 0) << "platform \"" << platform << "\"\n" << r.output;
        EXPECT_NE(world.read(world.work() + "/rlog.tmp").find("Working file: a.c\n"), std::string::npos) << platform;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (savedDisplay.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", savedDisplay.c_str(), 1);
}

TEST(HarbelFaults, AToolThatCannotBeFoundReleasesTheWait) {
    HarbelWorld world;
    HarbelRun r = world.run({"con:", "con:", "no-such-rcs-tool", "-x"});
    EXPECT_EQ(r.status, 127);
    EXPECT_NE(r.output.find("no-such-rcs-tool"), std::string::npos) << r.output;
}

TEST(HarbelFaults, UnreadableJobFilesAreReported) {
    HarbelWorld world;
    HarbelRun r = world.run({"con:", "con:", "ci", "-Fnone.fil", "-u"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("none.fil"), std::string::npos) << r.output;
    r = world.run({"con:", "none.txt", "ci", "-u", world.dosRcs("a.c")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("none.txt"), std::string::npos) << r.output;
}

// A tool held in the middle of its command: rcs -t reads the description
// from standard input, a pipe that the test never writes.
struct HeldCommand {
    HarbelWorld world{"rcs"};
    pid_t harbel = -1;
    int fifoFd = -1;
    std::string rcsBefore;

    void start() {
        world.checkedIn("a.c", "a\n");
        rcsBefore = world.read(world.rcsDir() + "/a.c");
        std::string fifo = world.work() + "/desc.in";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        fifoFd = open(fifo.c_str(), O_RDWR);
        world.write(world.semaphore(), "");
        std::filesystem::current_path(world.work());
        int devNull = open("/dev/null", O_WRONLY);
        harbel = world.start({"con:", "desc.in", "rcs", "-t", world.dosRcs("a.c")}, devNull);
        close(devNull);
        // rcs holds its lock file while it waits for the description.
        ASSERT_TRUE(WaitUntil([&] { return world.entries(world.rcsDir()).size() > 1; }, 5000));
    }
    ~HeldCommand() {
        if (fifoFd >= 0) close(fifoFd);
        std::filesystem::current_path("/");
    }
};

TEST(HarbelFaults, ASignalStopsTheToolWhichRemovesItsLock) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        HeldCommand held;
        held.start();
        kill(held.harbel, signalNumber);
        int status = 0;
        waitpid(held.harbel, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signalNumber) << signalNumber;
        EXPECT_FALSE(held.world.exists(held.world.semaphore())) << signalNumber;
        EXPECT_EQ(held.world.entries(held.world.rcsDir()), std::vector<std::string>{"a.c"}) << signalNumber;
        EXPECT_EQ(held.world.read(held.world.rcsDir() + "/a.c"), held.rcsBefore);
    }
}

TEST(HarbelFaults, AKilledRunnerStillEndsTheTool) {
    HeldCommand held;
    held.start();
    kill(held.harbel, SIGKILL);
    waitpid(held.harbel, nullptr, 0);
    // The busy file is the program's to remove then; the tool must not
    // linger with its lock.
    EXPECT_TRUE(WaitUntil([&] { return held.world.entries(held.world.rcsDir()).size() == 1; }, 5000));
}

}  // namespace
