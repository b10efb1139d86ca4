// The time-stamp rule changes only what is the user's own: the working file
// takes the RCS file's time; an RCS file that the tool did not rewrite keeps
// its time, and one rewritten only to record or remove a lock gets it back.
// Times are set on the entries themselves, never through a link, and a time
// that cannot be set is said.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/harbel_world.h"

namespace {

class HarbelTimes : public ::testing::Test {
protected:
    HarbelWorld world;
    std::string working(const std::string& name) const { return world.work() + "/" + name; }
    std::string rcsFile(const std::string& name) const { return world.rcsDir() + "/" + name; }
};

// co leaves the RCS file alone (co -l gives it its time back) and the
// working file takes its time, however old it is.
TEST_F(HarbelTimes, CheckOutMovesNoRcsFileForward) {
    for (const char* option : {"-u", "-l"}) {
        SCOPED_TRACE(option);
        world.checkedIn(std::string("a") + option + ".c", "a\n");
        const std::string name = std::string("a") + option + ".c";
        std::filesystem::remove(working(name));
        AgeFile(rcsFile(name), 1000);
        const struct timespec before = ExactWriteTime(rcsFile(name));
        world.writeList("co.fil", {name});
        HarbelRun r = world.run({"con:", "con:", "co", "-Fco.fil", option});
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(world.read(working(name)), "a\n");
        EXPECT_TRUE(SameTime(ExactWriteTime(rcsFile(name)), before)) << "the RCS file's time moved";
        EXPECT_TRUE(SameTime(ExactWriteTime(working(name)), before)) << "the working file is out of step";
    }
}

// A working file that is a link to a file outside the project: ci -u keeps
// the link (without keywords GNU RCS has nothing to write into it), and the
// time of the file it points to is not the rule's to change.
TEST_F(HarbelTimes, LinksAreLeftAlone) {
    const std::string outside = world.home() + "/elsewhere/a.c";
    world.write(outside, "a\n");
    std::filesystem::create_symlink(outside, working("a.c"));
    AgeFile(outside, 1000);
    const struct timespec before = ExactWriteTime(outside);
    world.writeList("ci.fil", {"a.c"});
    world.write(working("ci.txt"), "first");
    HarbelRun r = world.run({"con:", "con:", "ci", "-Fci.fil", "-tci.txt", "-u"});
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(std::filesystem::is_symlink(working("a.c")));
    EXPECT_TRUE(SameTime(ExactWriteTime(outside), before)) << "the time of the file outside was changed";
    EXPECT_NE(r.output.find("C:\\proj\\a.c is a link: its time is left as it is"), std::string::npos) << r.output;
}

// Which files, and why, in the console; and a failure status, so that the
// program does not take the command for done as asked.
TEST_F(HarbelTimes, ATimeThatCannotBeSetIsSaid) {
    world.checkedIn("a.c", "a\n");
    world.checkedIn("b.c", "b\n");
    std::filesystem::remove(working("a.c"));
    std::filesystem::remove(working("b.c"));
    AgeFile(rcsFile("a.c"), 1000);
    AgeFile(rcsFile("b.c"), 1000);
    world.writeList("co.fil", {"a.c", "b.c"});
    setenv("LD_PRELOAD", DENY_TIMES_LIBRARY, 1);
    setenv("DENY_TIMES_FOR", "a.c", 1);
    HarbelRun r = world.run({"con:", "con:", "co", "-Fco.fil"});
    unsetenv("LD_PRELOAD");
    unsetenv("DENY_TIMES_FOR");
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find("harbel: cannot set the time of C:\\proj\\a.c: Operation not permitted"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("b.c:"), std::string::npos) << r.output;
    EXPECT_EQ(world.read(working("a.c")), "a\n");
    EXPECT_TRUE(SameTime(ExactWriteTime(working("b.c")), ExactWriteTime(rcsFile("b.c"))));
}

}  // namespace
