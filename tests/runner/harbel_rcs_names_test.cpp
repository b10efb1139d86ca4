// The runner hands every RCS file to GNU RCS in its own form: "name,v" as
// the file of "name", any other name as its own, also beside the working
// files; the times kept together are those of the file and its own working
// file.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/harbel_world.h"

namespace {

// Item of a list -> the RCS file it makes -> its working file.
struct Entry {
    const char* listed;
    const char* created;
    const char* working;
};

TEST(HarbelRcsNames, EachFileIsCreatedAndCheckedOutInItsOwnForm) {
    const Entry entries[] = {
        {"main.c,v", "main.c,v", "main.c"},
        {"makefile,v", "Makefile,v", "Makefile"},  // the working file's spelling
        {"notes,v,v", "notes,v,v", "notes,v"},
        {",v", ",v", ",v"},                          // no name before the suffix: bare
        {"plain.c", "plain.c", "plain.c"},
    };
    HarbelWorld world;
    std::vector<std::string> listed, created;
    for (const Entry& e : entries) {
        world.write(world.work() + "/" + e.working, std::string("text of ") + e.working + "\n");
        listed.push_back(e.listed);
        created.push_back(e.created);
    }
    std::sort(created.begin(), created.end());
    world.writeList("ci.fil", listed);
    world.write(world.work() + "/ci.txt", "d");
    HarbelRun r = world.run({"con:", "con:", "ci", "-Fci.fil", "-tci.txt", "-u"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(world.entries(world.rcsDir()), created);
    for (const Entry& e : entries)
        EXPECT_TRUE(SameTime(ExactWriteTime(world.work() + "/" + e.working), ExactWriteTime(world.rcsDir() + "/" + e.created)))
            << e.created << ": its times are not kept with its own working file";

    for (const Entry& e : entries) std::filesystem::remove(world.work() + "/" + e.working);
    world.writeList("co.fil", listed);
    r = world.run({"con:", "con:", "co", "-Fco.fil", "-l"});
    ASSERT_EQ(r.status, 0) << r.output;
    for (const Entry& e : entries)
        EXPECT_EQ(world.read(world.work() + "/" + e.working), std::string("text of ") + e.working + "\n") << e.working;
}

TEST(HarbelRcsNames, BesideTheWorkingFilesOnlyTheSuffixedFormIsAnRcsFile) {
    HarbelWorld world;
    world.write(world.work() + "/a.c", "a\n");
    world.write(world.work() + "/b.c", "b\n");
    world.write(world.work() + "/ci.fil", "C:\\proj\\a.c,v\r\nC:\\proj\\b.c\r\n");
    world.write(world.work() + "/ci.txt", "d");
    HarbelRun r = world.run({"con:", "con:", "ci", "-Fci.fil", "-tci.txt", "-u"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("C:\\proj\\b.c: lies in the working directory"), std::string::npos) << r.output;
    EXPECT_TRUE(world.exists(world.work() + "/a.c,v"));
    EXPECT_EQ(world.read(world.work() + "/b.c"), "b\n");
    EXPECT_FALSE(world.exists(world.work() + "/b.c,v"));
    EXPECT_TRUE(SameTime(ExactWriteTime(world.work() + "/a.c"), ExactWriteTime(world.work() + "/a.c,v")));
}

// A path that ends in a separator or in "." names the file before it, never
// its directory, also where a working file of the name is there.
TEST(HarbelRcsNames, APathEndingInASeparatorOrADotNamesItsFile) {
    HarbelWorld world;
    world.checkedIn("a.c", "a\n");
    world.write(world.work() + "/ci.fil", "C:\\proj\\RCS\\a.c\\\r\nC:\\proj\\RCS\\A.C\\.\r\n");
    HarbelRun r = world.run({"con:", "con:", "rlog", "-Fci.fil", "-h"});
    ASSERT_EQ(r.status, 0) << r.output;
    std::size_t files = 0;
    for (std::size_t at = r.output.find("Working file: a.c"); at != std::string::npos;
         at = r.output.find("Working file: a.c", at + 1))
        ++files;
    EXPECT_EQ(files, 2u) << r.output;
}

// A ",v" file that is no RCS file reaches the tool, which says what is
// wrong; the tool stops at such a file, so it runs on its own and the
// files after it are still done. Nothing of the user's is changed.
TEST(HarbelRcsNames, FilesThatAreNoRcsFilesGetTheToolsOwnMessage) {
    HarbelWorld world;
    world.checkedIn("good.c", "good\n");
    std::filesystem::remove(world.work() + "/good.c");
    world.write(world.rcsDir() + "/junk.c,v", "this is no RCS file\n");
    world.write(world.rcsDir() + "/empty.c,v", "");
    world.write(world.work() + "/junk.c", "mine\n");
    world.writeList("co.fil", {"junk.c,v", "empty.c,v", "good.c"});
    HarbelRun r = world.run({"con:", "con:", "co", "-Fco.fil", "-l"});
    EXPECT_NE(r.status, 0);
    for (const char* said : {"junk.c,v", "empty.c,v", "co aborted"})
        EXPECT_NE(r.output.find(said), std::string::npos) << said << " not in\n" << r.output;
    EXPECT_EQ(world.read(world.work() + "/good.c"), "good\n");
    EXPECT_EQ(world.read(world.work() + "/junk.c"), "mine\n");
    EXPECT_FALSE(world.exists(world.work() + "/empty.c"));
    EXPECT_EQ(world.read(world.rcsDir() + "/junk.c,v"), "this is no RCS file\n");
    EXPECT_EQ(world.read(world.rcsDir() + "/empty.c,v"), "");
}

}  // namespace
