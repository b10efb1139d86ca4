// What the runner does with bad input and when it is stopped: it reports,
// does the rest, never touches what it should not, and always releases the
// program's wait.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/harbel_world.h"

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
        EXPECT_NE(world.take(world.work() + "/rlog.tmp").find("Working file: " + name + "\n"), std::string::npos)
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
        EXPECT_NE(world.take(world.work() + "/rlog.tmp").find("Working file: a.c\n"), std::string::npos) << path;
    }
}

// A display that is named but cannot be reached gives a windowless run that
// does the command and ends cleanly. The tool started behind a terminal for
// the window: what it wrote reaches standard output, and a question it asks
// there gets end of input (its default) instead of waiting for keys.
TEST(HarbelFaults, AnUnreachableDisplayGivesAWindowlessRun) {
    HarbelWorld world;
    world.checkedIn("a.c", "a\n");
    world.checkedIn("b.c", "b\n");
    world.lockedOut("b.c");
    world.write(world.work() + "/b.c", "edited\n");
    const std::string savedDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", ":9731", 1);
    for (const char* platform : {"", "xcb"}) {
        if (*platform)
            setenv("QT_QPA_PLATFORM", platform, 1);
        else
            unsetenv("QT_QPA_PLATFORM");
        HarbelRun r = world.run({"rlog.tmp", "con:", "rlog", "-h", world.dosRcs("a.c")});
        EXPECT_EQ(r.status, 0) << "platform \"" << platform << "\"\n" << r.output;
        EXPECT_NE(world.take(world.work() + "/rlog.tmp").find("Working file: a.c\n"), std::string::npos) << platform;
        // co asks whether to replace the writable b.c, on the terminal.
        r = world.run({"con:", "con:", "co", world.dosRcs("b.c")});
        EXPECT_NE(r.status, 0) << platform;
        EXPECT_NE(r.output.find("writable b.c exists"), std::string::npos) << platform << "\n" << r.output;
        EXPECT_EQ(r.output.find('\r'), std::string::npos) << "terminal line ends on standard output";
        EXPECT_EQ(world.read(world.work() + "/b.c"), "edited\n") << platform;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (savedDisplay.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", savedDisplay.c_str(), 1);
}

// Nothing runs, so no output file is made that could pass for a report.
TEST(HarbelFaults, AToolThatCannotBeFoundReleasesTheWait) {
    HarbelWorld world;
    world.checkedIn("a.c", "a\n");
    HarbelRun r = world.run({"con:", "con:", "no-such-rcs-tool", "-x"});
    EXPECT_EQ(r.status, 127);
    EXPECT_NE(r.output.find("no-such-rcs-tool"), std::string::npos) << r.output;
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", world.tmp().c_str(), 1);
    r = world.run({"rlog.tmp", "con:", "rlog", world.dosRcs("a.c")});
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(r.status, 127);
    EXPECT_NE(r.output.find("cannot find the program \"rlog\""), std::string::npos) << r.output;
    EXPECT_FALSE(world.exists(world.work() + "/rlog.tmp"));
}

// A tool that is found but cannot be run (no program the system can
// start): the runner says so in the system's words, and the wait ends.
TEST(HarbelFaults, AToolThatCannotBeRunIsNamedWithTheReason) {
    HarbelWorld world;
    world.checkedIn("a.c", "a\n");
    const std::string tools = world.tmp() + "/tools";
    world.write(tools + "/rlog", "\x7f" "ELF but no program\n");
    ASSERT_EQ(chmod((tools + "/rlog").c_str(), 0755), 0);
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", tools.c_str(), 1);
    HarbelRun r = world.run({"con:", "con:", "rlog", world.dosRcs("a.c")});
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(r.status, 127);
    EXPECT_NE(r.output.find("harbel: cannot run " + tools + "/rlog: " + std::strerror(ENOEXEC) + "\n"),
              std::string::npos)
        << r.output;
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

// A FIFO (no writer, no reader) in place of a job file or of OUT must not
// hold the runner: it is refused, and nothing runs.
TEST(HarbelFaults, AFifoInPlaceOfAJobFileIsRefusedWithoutWaiting) {
    HarbelWorld world;
    world.checkedIn("a.c", "a\n");
    world.write(world.work() + "/ci.txt", "d");
    world.writeList("ci.fil", {"a.c"});
    const struct { const char* fifo; std::vector<std::string> command; } cases[] = {
        {"job.fil", {"con:", "ci.txt", "ci", "-Fjob.fil", "-u"}},
        {"log.txt", {"con:", "log.txt", "ci", "-Fci.fil", "-u"}},
        {"desc.txt", {"con:", "con:", "ci", "-Fci.fil", "-tdesc.txt", "-u"}},
        {"rlog.tmp", {"rlog.tmp", "con:", "rlog", world.dosRcs("a.c")}},
    };
    for (const auto& c : cases) {
        const std::string fifo = world.work() + "/" + c.fifo;
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        HarbelRun r = world.run(c.command);
        EXPECT_NE(r.status, 0) << c.fifo;
        EXPECT_NE(r.output.find(c.fifo), std::string::npos) << c.fifo << "\n" << r.output;
        std::remove(fifo.c_str());
    }
    EXPECT_EQ(RcsLog(world.rcsDir() + "/a.c").find("revision 1.2"), std::string::npos) << "something was checked in";
}

// An RCS file that is a FIFO (or any other entry that is no regular file)
// would hold co and rlog at their open; nor may ci or rcsdiff read a
// working file that is one. The runner refuses it, says so, and still does the others.
TEST(HarbelFaults, AnRcsFileThatIsNoRegularFileIsNeverHandedToTheTool) {
    HarbelWorld world;
    world.checkedIn("a.c", "a\n");
    world.checkedIn("b.c", "b\n");
    ASSERT_EQ(mkfifo((world.rcsDir() + "/fifo.c").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((world.rcsDir() + "/c.c").c_str(), 0600), 0);
    world.lockedOut("b.c");
    std::remove((world.work() + "/b.c").c_str());
    ASSERT_EQ(mkfifo((world.work() + "/b.c").c_str(), 0600), 0);
    std::remove((world.work() + "/a.c").c_str());
    world.write(world.work() + "/ci.txt", "log");
    const std::string notRegular = "is not a regular file, so the tool is not given it";
    const struct {
        std::vector<std::string> command;
        std::vector<std::string> list;
        std::vector<NotDoneFile> notDone;
    } cases[] = {
        {{"con:", "con:", "co", "-Fjob.fil"}, {"fifo.c", "a.c"}, {{world.dosRcs("fifo.c"), notRegular}}},
        {{"rlog.tmp", "con:", "rlog", world.dosRcs("c.c")}, {}, {{world.dosRcs("c.c"), notRegular}}},
        {{"con:", "ci.txt", "ci", "-Fjob.fil", "-u"}, {"b.c"}, {{world.dosRcs("b.c"), "its working file " + notRegular}}},
        {{"rcsdiff.tmp", "con:", "rcsdiff", "-r1.1", world.dosRcs("b.c")}, {}, {{world.dosRcs("b.c"), "its working file " + notRegular}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command[2]);
        if (!c.list.empty()) world.writeList("job.fil", c.list);
        HarbelRun r = world.run(c.command);  // bounded: a tool held at a FIFO fails the test
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(notRegular), std::string::npos) << r.output;
        const RunOutcome outcome = world.outcome();
        ASSERT_EQ(outcome.notDone.size(), c.notDone.size()) << r.output;
        EXPECT_EQ(outcome.notDone[0].rcsPath, c.notDone[0].rcsPath);
        EXPECT_EQ(outcome.notDone[0].reason, c.notDone[0].reason);
    }
    EXPECT_EQ(world.read(world.work() + "/a.c"), "a\n") << "the regular file beside the FIFO was not done";
    EXPECT_FALSE(world.exists(world.work() + "/rlog.tmp")) << "a report of a command that ran nothing";
}

// OUT is made new: an entry put at its name after the program looked (a
// link to a file outside the project, a dangling link, a file) is never
// written through, replaced or removed, and nothing runs.
TEST(HarbelFaults, AnEntryPlantedAtTheOutputsNameIsNeverWrittenThrough) {
    HarbelWorld world;
    world.checkedIn("a.c", "a\n");
    const std::string outside = world.tmp() + "/outside.txt", out = world.work() + "/rlog.tmp";
    const struct {
        const char* what;
        void (*plant)(const std::string& out, const std::string& outside);
    } cases[] = {
        {"a link to a file outside", [](const std::string& o, const std::string& t) { ASSERT_EQ(symlink(t.c_str(), o.c_str()), 0); }},
        {"a dangling link",
         [](const std::string& o, const std::string& t) { ASSERT_EQ(symlink((t + ".none").c_str(), o.c_str()), 0); }},
        {"a file", [](const std::string& o, const std::string&) { std::ofstream(o) << "the user's\n"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.write(outside, "kept\n");
        c.plant(out, outside);
        struct stat before;
        ASSERT_EQ(lstat(out.c_str(), &before), 0);
        HarbelRun r = world.run({"rlog.tmp", "con:", "rlog", world.dosRcs("a.c")});
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find("cannot write rlog.tmp: an entry of that name is already there"), std::string::npos)
            << r.output;
        struct stat after;
        ASSERT_EQ(lstat(out.c_str(), &after), 0) << "the entry was removed";
        EXPECT_EQ(after.st_ino, before.st_ino) << "the entry was replaced";
        EXPECT_EQ(world.read(outside), "kept\n");
        EXPECT_FALSE(world.exists(outside + ".none"));
        EXPECT_EQ(world.outcome().notDone.size(), 1u);
        std::remove(out.c_str());
    }
}

// A tool held in the middle of its command: rcs -t reads the description
// from standard input, a pipe that the test never writes.
struct HeldCommand {
    explicit HeldCommand(HarbelWorld& shared) : world(shared) {}
    HeldCommand() : owned(std::make_unique<HarbelWorld>("rcs")), world(*owned) {}
    std::unique_ptr<HarbelWorld> owned;
    HarbelWorld& world;
    pid_t harbel = -1;
    int fifoFd = -1;
    std::string rcsBefore;

    void start(const std::string& name = "a.c") {
        world.checkedIn(name, "a\n");
        rcsBefore = world.read(world.rcsDir() + "/" + name);
        std::string fifo = world.work() + "/" + name + ".in";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Close-on-exec: a runner that held the write end would never see its end.
        fifoFd = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        world.write(world.semaphore(), "");
        const std::size_t entries = world.entries(world.rcsDir()).size();
        std::filesystem::current_path(world.work());
        int devNull = open("/dev/null", O_WRONLY);
        harbel = world.start({"con:", name + ".in", "rcs", "-t", world.dosRcs(name)}, devNull);
        close(devNull);
        // rcs holds its lock file while it waits for the description.
        ASSERT_TRUE(WaitUntil([&] { return world.entries(world.rcsDir()).size() > entries; }, 5000));
    }
    // The tool's process (its session's leader, harbel's only child).
    pid_t tool() const {
        std::string children = world.read("/proc/" + std::to_string(harbel) + "/task/" + std::to_string(harbel) +
                                          "/children");
        return static_cast<pid_t>(std::atoi(children.c_str()));
    }
    ~HeldCommand() {
        if (fifoFd >= 0) close(fifoFd);
        if (harbel > 0 && waitpid(harbel, nullptr, WNOHANG) == 0) {
            kill(harbel, SIGKILL);
            waitpid(harbel, nullptr, 0);
        }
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

// When the tool dies with the runner, GNU RCS's lock file stays. It is the
// user's to judge: the next command on the file says that the file is in
// use, and no runner removes the lock file behind the user's back.
TEST(HarbelFaults, ALockFileOfAKilledToolIsReportedAndKept) {
    HeldCommand held;
    held.start();
    const pid_t tool = held.tool();
    ASSERT_GT(tool, 0);
    kill(tool, SIGKILL);
    kill(held.harbel, SIGKILL);
    waitpid(held.harbel, nullptr, 0);
    HarbelWorld& world = held.world;
    // GNU RCS names it after the RCS file's suffix ("a._" for none).
    const std::vector<std::string> left = world.entries(world.rcsDir());
    ASSERT_EQ(left.size(), 2u) << "no lock file left";
    std::filesystem::remove(world.work() + "/a.c");
    world.writeList("co.fil", {"a.c"});
    HarbelRun r = world.run({"con:", "con:", "co", "-Fco.fil", "-l"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("RCS file " + world.dosRcs("a.c") + " is in use"), std::string::npos) << r.output;
    EXPECT_EQ(world.entries(world.rcsDir()), left);
    r = world.run({"rlog.tmp", "con:", "rlog", world.dosRcs("a.c")});
    EXPECT_EQ(world.entries(world.rcsDir()), left) << "a later runner removed the lock file";
    EXPECT_EQ(world.read(world.rcsDir() + "/a.c"), held.rcsBefore);
}

// A name that cannot travel whole in a list file ("new" LF "line.c") must
// never act on another file ("new"): a list that cannot be read back
// exactly is refused whole, and nothing runs.
TEST(HarbelFaults, AListThatCannotBeReadBackExactlyRunsNothing) {
    HarbelWorld world;
    for (const char* name : {"new", "line.c", "good.c", "new\nline.c"}) world.write(world.work() + "/" + name, "x\n");
    world.write(world.work() + "/ci.txt", "d");
    const std::string good = world.dosRcs("good.c") + "\r\n";
    const struct { const char* what; std::string list; const char* line; } cases[] = {
        {"a line feed in a name", good + world.dosRcs("new") + "\nline.c\r\n", "line 2 holds a line feed"},
        {"a carriage return in a name", world.dosRcs("new") + "\rline.c\r\n" + good, "line 1 holds a carriage return"},
        {"a NUL in a name", good + world.dosRcs("new") + std::string(1, '\0') + "line.c\r\n", "line 2 holds a NUL"},
        {"a last line cut short", good + world.dosRcs("new"), "line 2 does not end in CR LF"},
        {"an empty line", good + "\r\n" + good, "line 2 is empty"},
    };
    for (const auto& c : cases) {
        world.write(world.work() + "/ci.fil", c.list);
        HarbelRun r = world.run({"con:", "con:", "ci", "-Fci.fil", "-tci.txt", "-u"});
        EXPECT_NE(r.status, 0) << c.what;
        EXPECT_NE(r.output.find(std::string("ci.fil: ") + c.line), std::string::npos) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find("nothing was run"), std::string::npos) << c.what << "\n" << r.output;
        EXPECT_TRUE(world.entries(world.rcsDir()).empty()) << c.what << ": something was checked in";
    }
}

// harbel's own write of OUT under a file-size limit fails with a message
// instead of a signal ending it half way; the cut report is removed.
TEST(HarbelFaults, AnOutputFileOverTheSizeLimitFailsCleanlyAndIsRemoved) {
    HarbelWorld world;
    world.checkedIn("a.c", std::string(64 * 1024, 'x') + "\n");
    world.fileSizeLimit = 8192;
    HarbelRun r = world.run({"co.tmp", "con:", "co", "-p", world.dosRcs("a.c")});
    world.fileSizeLimit = 0;
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("cannot write co.tmp: File too large"), std::string::npos) << r.output;
    EXPECT_FALSE(world.exists(world.work() + "/co.tmp")) << "the cut report was left";
}

// A runner killed with SIGKILL leaves its private directory (a link into
// the RCS directory among it); the next runner removes it, and nothing
// else: not a live runner's, not what only looks like one.
TEST(HarbelFaults, TheNextRunnerRemovesWhatAKilledRunnerLeftAndNothingElse) {
    HarbelWorld world("rcs");
    auto privateDirectories = [&] {
        std::vector<std::string> found;
        for (const std::string& name : world.entries(world.tmp()))
            if (name.rfind("harbel.", 0) == 0) found.push_back(name);
        return found;
    };
    HeldCommand killed(world);
    killed.start("a.c");
    const std::vector<std::string> left = privateDirectories();
    ASSERT_EQ(left.size(), 1u);
    kill(killed.harbel, SIGKILL);
    waitpid(killed.harbel, nullptr, 0);
    // Its tool ends on its own and takes its lock away first.
    ASSERT_TRUE(WaitUntil([&] { return world.entries(world.rcsDir()).size() == 1; }, 5000));
    ASSERT_TRUE(world.exists(world.tmp() + "/" + left[0]));

    HeldCommand live(world);
    live.start("b.c");
    std::string liveDirectory;
    for (const std::string& name : privateDirectories())
        if (name != left[0]) liveDirectory = name;
    ASSERT_FALSE(liveDirectory.empty());
    // Look-alikes: a link named as a private directory is, and one of the
    // name with another mode.
    world.write(world.tmp() + "/decoy/keep.c", "keep\n");
    std::filesystem::create_directory_symlink(world.rcsDir(), world.tmp() + "/decoy/RCS");
    std::filesystem::create_directory_symlink(world.tmp() + "/decoy", world.tmp() + "/harbel.Decoy1");
    world.write(world.tmp() + "/harbel.Other2/1/keep.c", "keep\n");
    AgeFile(world.tmp() + "/harbel.Other2", 3600);

    HarbelRun r = world.run({"rlog.tmp", "con:", "rlog", world.dosRcs("a.c")});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(world.exists(world.tmp() + "/" + left[0])) << "the killed runner's directory stays";
    EXPECT_TRUE(world.exists(world.tmp() + "/" + liveDirectory)) << "a live runner's directory was removed";
    EXPECT_EQ(world.read(world.tmp() + "/harbel.Decoy1/keep.c"), "keep\n");
    EXPECT_TRUE(world.exists(world.tmp() + "/decoy/RCS"));
    EXPECT_EQ(world.read(world.tmp() + "/harbel.Other2/1/keep.c"), "keep\n");
    EXPECT_EQ(world.read(world.rcsDir() + "/a.c"), killed.rcsBefore);
    EXPECT_EQ(world.read(world.rcsDir() + "/b.c"), live.rcsBefore);

    ASSERT_EQ(write(live.fifoFd, "desc\n", 5), 5);
    close(live.fifoFd);
    live.fifoFd = -1;
    int status = -1;
    if (!WaitUntil([&] { return waitpid(live.harbel, &status, WNOHANG) == live.harbel; }, 10000)) {
        kill(live.harbel, SIGKILL);
        waitpid(live.harbel, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(privateDirectories(), (std::vector<std::string>{"harbel.Decoy1", "harbel.Other2"}));
}

}  // namespace
