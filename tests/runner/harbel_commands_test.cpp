// The runner's command lines, as the operations build them, run with real
// GNU RCS in projects whose RCS directory is named RCS, rcs or otherwise.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <iterator>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/harbel_world.h"

namespace {

// Drives whole command lines through world.run and then checks what they left on disk: texts,
// permissions, logs and file times. A test first builds its state with calls such as checkedIn,
// revised and lockedOut, and writes any list or text file the command names. In the words given to
// run, the first is where the tool's output goes, the second where its input comes from, con:
// standing for the console, and the tool with its arguments follows. The world is a member of the
// fixture, so each test starts with one of its own for each directory name listed at the end.
class HarbelCommands : public ::testing::TestWithParam<const char*> {
protected:
    HarbelWorld world{GetParam()};
    std::string working(const std::string& name) const { return world.work() + "/" + name; }
    std::string rcsFile(const std::string& name) const { return world.rcsDir() + "/" + name; }
    // Tests the owner's write bit itself; access() would say yes to root whatever the mode. A path
    // that cannot be examined counts as not writable.
    bool writable(const std::string& path) const {
        struct stat st;
        return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
    }
    // The rule after ci and a normal co: both files end with one and the same time. It does not
    // hold for rcs -l and -u, nor for a co into a scratch directory, which have checks of their
    // own below.
    void expectTimesTogether(const std::string& name) const {
        EXPECT_TRUE(SameTime(ExactWriteTime(working(name)), ExactWriteTime(rcsFile(name))))
            << name << ": working file and RCS file times differ";
    }
};

TEST_P(HarbelCommands, NewFileGetsItsBareNameAndTheWholeDescription) {
    world.write(working("main.c"), "int main;\n");
    world.writeList("ci.fil", {"main.c"});
    // RCS ends a text it reads from its input at a line holding just a dot, so a description
    // passed on that way would stop after "The parser.". The carriage returns must not reach the
    // RCS file either.
    world.write(working("ci.txt"), "The parser.\r\n.\r\nSecond line\r\n");
    HarbelRun r = world.run({"con:", "con:", "ci", "-Fci.fil", "-tci.txt", "-u"});
    ASSERT_EQ(r.status, 0) << r.output;

    // Comparing the whole listing shows two things at once: the new file got no ,v suffix, and no
    // lock or temporary file stayed behind.
    EXPECT_EQ(world.entries(world.rcsDir()), std::vector<std::string>{"main.c"});
    std::string rcs = world.read(rcsFile("main.c"));
    EXPECT_EQ(rcs.find('\r'), std::string::npos);
    EXPECT_NE(RcsLog(rcsFile("main.c")).find("description:\nThe parser.\n.\nSecond line\n"), std::string::npos);
    // The tool's lines name the real RCS file, not the runner's private link.
    EXPECT_NE(r.output.find(world.dosRcs("main.c")), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("/RCS/main.c"), std::string::npos) << r.output;
    expectTimesTogether("main.c");
}

TEST_P(HarbelCommands, ChangeCarriesAMultiLineCommentWithADotLine) {
    world.checkedIn("main.c", "one\n");
    world.lockedOut("main.c");
    world.write(working("main.c"), "one\ntwo\n");
    AgeFile(working("main.c"), 100);  // so ci -l leaves it older than the RCS file
    world.writeList("ci.fil", {"main.c"});
    // Here the text arrives as the tool's input, the second word of the command, and not through
    // -t. The line after the dot must still be found in the log.
    world.write(working("ci.txt"), "first line\r\n.\r\nafter the dot");
    HarbelRun r = world.run({"con:", "ci.txt", "ci", "-Fci.fil", "-l"});
    ASSERT_EQ(r.status, 0) << r.output;

    std::string log = RcsLog(rcsFile("main.c"));
    EXPECT_NE(log.find("head: 1.2"), std::string::npos) << log;
    EXPECT_NE(log.find("first line\n.\nafter the dot\n"), std::string::npos) << log;
    // ci -l stores 1.2 and at once checks it out again with a lock, so the log names a locker and
    // the working file stays writable.
    EXPECT_NE(log.find("locked by:"), std::string::npos) << log;
    EXPECT_TRUE(writable(working("main.c")));
    expectTimesTogether("main.c");
}

TEST_P(HarbelCommands, ChecksOutLockedAndAtARevision) {
    world.checkedIn("a.c", "first\n");
    world.revised("a.c", "second\n");

    world.writeList("co.fil", {"a.c"});
    HarbelRun r = world.run({"con:", "con:", "co", "-Fco.fil", "-l"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(world.read(working("a.c")), "second\n");
    EXPECT_TRUE(writable(working("a.c")));
    // An RCS file without locks has "locks; strict;" on one line. A held lock goes on a tabbed
    // line of its own after "locks", which is what this looks for.
    EXPECT_NE(world.read(rcsFile("a.c")).find("locks\n\t"), std::string::npos);
    expectTimesTogether("a.c");

    world.write(working("a.c"), "");
    // The locked check-out left a.c writable, and co does not overwrite a writable working file
    // without asking. With the file gone there is nothing to ask.
    std::remove(working("a.c").c_str());
    r = world.run({"con:", "con:", "co", "-Fco.fil", "-r1.1"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(world.read(working("a.c")), "first\n");
    expectTimesTogether("a.c");
}

// rcs -l and -u change no revision: the RCS file gets its time back and the
// working file keeps its own, so that files in step (one step of two
// seconds) stay so, and one edited without a lock (newer) or left behind
// (older) keeps looking so.
TEST_P(HarbelCommands, LocksAndUnlocksKeepEachFilesStep) {
    // Rounded down to an even second: a clock at 5007 gives 4007, then 4006. Lying well in the
    // past, the times differ clearly from any that a tool would set during the test.
    const std::time_t even = (std::time(nullptr) - 1000) / 2 * 2;
    auto at = [](const std::string& path, std::time_t seconds, long nanoseconds) {
        struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    };
    const char* const names[] = {"a.c", "edited.c", "stale.c"};
    for (const char* name : names) world.checkedIn(name, "text\n");
    at(rcsFile("a.c"), even, 0);  // one step of two seconds: in step
    at(working("a.c"), even + 1, 500000000);
    at(rcsFile("edited.c"), even, 0);
    at(working("edited.c"), even + 2, 0);
    // Just one second apart, yet in different steps: even + 1 rounds down to even, while the RCS
    // file stands at even + 2, so the working file is one step behind.
    at(rcsFile("stale.c"), even + 2, 0);
    at(working("stale.c"), even + 1, 0);
    // Holds the RCS file's time first and the working file's second. Both runs are compared with
    // these same values, so a shift in the first run cannot become the measure for the second.
    std::vector<std::pair<struct timespec, struct timespec>> before;
    for (const char* name : names) before.emplace_back(ExactWriteTime(rcsFile(name)), ExactWriteTime(working(name)));
    world.writeList("rcs.fil", {"a.c", "edited.c", "stale.c"});
    // The order matters: -l locks the newest revision, 1.1, and -u1.1 then has that lock to
    // release.
    for (const char* option : {"-l", "-u1.1"}) {
        HarbelRun r = world.run({"con:", "con:", "rcs", "-Frcs.fil", option});
        ASSERT_EQ(r.status, 0) << r.output;
        for (std::size_t i = 0; i < std::size(names); ++i) {
            EXPECT_NE(world.read(rcsFile(names[i])).find(option[1] == 'l' ? "locks\n\t" : "locks; strict;"),
                      std::string::npos)
                << option << " " << names[i];
            EXPECT_TRUE(SameTime(ExactWriteTime(rcsFile(names[i])), before[i].first)) << option << " " << names[i];
            EXPECT_TRUE(SameTime(ExactWriteTime(working(names[i])), before[i].second)) << option << " " << names[i];
        }
    }
}

TEST_P(HarbelCommands, DeletesARevision) {
    world.checkedIn("a.c", "one\n");
    world.revised("a.c", "two\n");

    // RCS keeps the newest trunk revision whole and the older ones as changes going back from it,
    // so 1.1 can go while 1.2 stays. The file is named directly here, not through a -F list.
    HarbelRun r = world.run({"con:", "con:", "rcs", "-o1.1", world.dosRcs("a.c")});
    ASSERT_EQ(r.status, 0) << r.output;
    std::string log = RcsLog(rcsFile("a.c"));
    EXPECT_NE(log.find("revision 1.2"), std::string::npos) << log;
    EXPECT_EQ(log.find("revision 1.1"), std::string::npos) << log;
}

TEST_P(HarbelCommands, LogAndDifferencesGoIntoFilesWithTheRealPath) {
    world.checkedIn("a.c", "one\n");
    std::string scratch = world.work() + "/RCSTMP";
    world.write(scratch + "/.keep", "");
    // The last argument is the directory the command works in, so the relative rlog.tmp lands
    // there. The rcsdiff runs below leave it out and their output appears in the work directory.
    HarbelRun r = world.run({"rlog.tmp", "con:", "rlog", "-t", world.dosRcs("a.c")}, scratch);
    ASSERT_EQ(r.status, 0) << r.output;
    std::string log = world.read(scratch + "/rlog.tmp");
    EXPECT_NE(log.find("RCS file: " + world.dosRcs("a.c") + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("description:\nfirst\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("revision 1.1"), std::string::npos) << "-t gives the header only";

    r = world.run({"rcsdiff.tmp", "con:", "rcsdiff", world.dosRcs("a.c")});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(world.take(working("rcsdiff.tmp")), "");

    world.write(working("a.c"), "changed\n");
    r = world.run({"rcsdiff.tmp", "con:", "rcsdiff", "-r1.1", world.dosRcs("a.c")});
    // rcsdiff follows diff: 0 for equal texts, 1 for different ones, 2 for trouble. The exact 1
    // has to come through.
    EXPECT_EQ(r.status, 1) << "rcsdiff reports a difference";
    std::string diff = world.read(working("rcsdiff.tmp"));
    EXPECT_NE(diff.find("< one"), std::string::npos) << diff;
    EXPECT_NE(diff.find("> changed"), std::string::npos) << diff;
}

// --errors: what the tool writes to its standard error (rcsdiff's header
// lines) goes into that file as well as to the console, in the DOS names
// the console shows, and the differences into OUT alone, so that equal
// texts still leave OUT empty.
TEST_P(HarbelCommands, ToolErrorsGoIntoAFileOfTheirOwnAsWell) {
    world.checkedIn("a.c", "one\n");
    world.revised("a.c", "two\n");
    const std::string header = "===================================================================\nRCS file: " +
                               world.dosRcs("a.c") + "\nretrieving revision 1.1\nretrieving revision 1.2\n";
    HarbelRun r = world.run({"--errors=rcsdiff.hdr", "rcsdiff.tmp", "con:", "rcsdiff", "-r1.1", "-r1.2", world.dosRcs("a.c")});
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string errors = world.take(working("rcsdiff.hdr"));
    EXPECT_EQ(errors, header + "diff -r1.1 -r1.2\n");
    EXPECT_NE(r.output.find("retrieving revision 1.2"), std::string::npos) << "the console no longer shows them";
    EXPECT_EQ(world.take(working("rcsdiff.tmp")), "1c1\n< one\n---\n> two\n");

    // With a single -r the other side is the working file, so there is one "retrieving" line and
    // the diff line ends in a.c.
    r = world.run({"--errors=rcsdiff.hdr", "rcsdiff.tmp", "con:", "rcsdiff", "-r1.2", world.dosRcs("a.c")});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(world.take(working("rcsdiff.tmp")), "");
    EXPECT_NE(world.take(working("rcsdiff.hdr")).find("retrieving revision 1.2\ndiff -r1.2 a.c"), std::string::npos);
}

// An entry at the errors file's name is never written through or replaced,
// and the command runs nothing, leaving no OUT behind.
TEST_P(HarbelCommands, AnEntryAtTheErrorsFilesNameStopsTheCommand) {
    world.checkedIn("a.c", "one\n");
    const std::string planted = working("rcsdiff.hdr"), outside = world.tmp() + "/outside.txt";
    world.write(outside, "kept\n");
    // The link leads to a file with known text, so a write that followed it would show as a
    // changed outside.txt.
    ASSERT_EQ(symlink(outside.c_str(), planted.c_str()), 0);
    HarbelRun r = world.run({"--errors=rcsdiff.hdr", "rcsdiff.tmp", "con:", "rcsdiff", world.dosRcs("a.c")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("cannot write rcsdiff.hdr: an entry of that name is already there"), std::string::npos)
        << r.output;
    EXPECT_EQ(world.read(outside), "kept\n");
    EXPECT_FALSE(world.exists(working("rcsdiff.tmp")));
    std::remove(planted.c_str());
}

TEST_P(HarbelCommands, CheckOutIntoAScratchDirectoryLeavesTheRcsFileAlone) {
    world.checkedIn("a.c", "one\n");
    AgeFile(rcsFile("a.c"), 30);
    AgeFile(working("a.c"), 30);
    // Read after the ageing, which itself changes the time. Thirty seconds back, a time set anew
    // by co would stand out.
    struct timespec rcsBefore = ExactWriteTime(rcsFile("a.c"));
    std::string scratch = world.work() + "/RCSTMP";
    world.write(scratch + "/.keep", "");
    HarbelRun r = world.run({"con:", "con:", "co", "-r1.1", world.dosRcs("a.c")}, scratch);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(world.read(scratch + "/a.c"), "one\n");
    EXPECT_TRUE(SameTime(ExactWriteTime(rcsFile("a.c")), rcsBefore));
}

// The tools look for a directory named RCS by themselves; rcs differs from it in case alone,
// archive altogether. gtest numbers the instances in this order, /0 to /2, so a name put in front
// renumbers the others.
INSTANTIATE_TEST_SUITE_P(RcsDirectoryNames, HarbelCommands, ::testing::Values("RCS", "rcs", "archive"));

}  // namespace
