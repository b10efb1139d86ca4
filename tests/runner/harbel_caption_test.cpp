// The console's caption, made from real plans in a real project: the tool,
// the user's options, the working files' names; long lists cut.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "runner/harbel/caption.h"
#include "runner/harbel/plan.h"
#include "tests/support/harbel_world.h"

namespace {

class Caption : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::current_path(world.work()); }
    void TearDown() override { std::filesystem::current_path("/"); }
    // Each plan makes its links in a private directory of its own.
    std::string caption(const std::vector<std::string>& command) {
        const std::string privateDirectory = world.tmp() + "/private" + std::to_string(++plans);
        std::filesystem::create_directory(privateDirectory);
        return ConsoleCaption(command, MakePlan("con:", "con:", command, privateDirectory));
    }

    HarbelWorld world;
    int plans = 0;
};

TEST_F(Caption, NamesTheToolTheUsersOptionsAndTheWorkingFiles) {
    world.write(world.rcsDir() + "/a.c,v", "head 1.1;\n");
    world.write(world.work() + "/Makefile", "all:\n");
    world.write(world.work() + "/ci.txt", "the description");
    world.writeList("co.fil", {"main.c", "util.c"});
    const std::string rcs = world.dosRcsDir() + "\\";
    struct Case {
        std::vector<std::string> command;
        std::string caption;
    } cases[] = {
        // The list gives way to its files.
        {{"co", "-l", "-FC:\\proj\\co.fil"}, "RCS: co -l main.c util.c"},
        // An RCS file named with ",v" stands for its working file; rlog's -t is an option.
        {{"rlog", "-t", rcs + "a.c,v"}, "RCS: rlog -t a.c"},
        // The description file and the suffix rule are the runner's; a new
        // file shows the name it has on disk; a word with a blank is quoted.
        {{"CI.EXE", "-tC:\\proj\\ci.txt", "-x,v", "-nrel 1", "-u", rcs + "makefile"},
         "RCS: ci \"-nrel 1\" -u Makefile"},
        {{"rcs", "-t-inline text", rcs + "a.c"}, "RCS: rcs \"-t-inline text\" a.c"},
        // A control character would break the caption's line.
        {{"co", rcs + "odd\x01name.c"}, "RCS: co odd?name.c"},
        // Other programs are shown as they were given.
        {{"echo", "-Fx", "a b"}, "RCS: echo -Fx \"a b\""},
        {{"harbel-export", "export.job"}, "RCS: Export to Git"},
        {{"annotate", "-r1.4", rcs + "a.c"}, "RCS: annotate -r1.4 a.c"},
        {{}, "RCS:"},
    };
    for (const Case& c : cases) EXPECT_EQ(caption(c.command), c.caption);
}

TEST_F(Caption, ALongListNamesTheFilesThatFitAndAlwaysTheFirst) {
    std::vector<std::string> names;
    std::string all = "RCS: co -l";
    for (int i = 1; i <= 40; ++i) {
        names.push_back("file" + std::to_string(100 + i) + ".c");
        all += " " + names.back();
    }
    world.writeList("co.fil", names);
    const std::string cut = caption({"co", "-l", "-FC:\\proj\\co.fil"});
    EXPECT_LE(cut.size(), ConsoleCaptionLimit);
    ASSERT_GT(cut.size(), 4u);
    EXPECT_EQ(cut.substr(cut.size() - 4), " ...");
    EXPECT_EQ(all.compare(0, cut.size() - 4, cut, 0, cut.size() - 4), 0) << cut;
    EXPECT_GT(cut.size(), ConsoleCaptionLimit - 16) << "room left for another name: " << cut;

    // Characters count, not bytes: a name in UTF-8 takes its letters' room.
    const std::string wide = std::string(40, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9.c";  // 45 letters
    world.writeList("co.fil", {wide, wide + "2"});
    EXPECT_EQ(caption({"co", "-FC:\\proj\\co.fil"}), "RCS: co " + wide + " " + wide + "2");

    const std::string longName = std::string(ConsoleCaptionLimit, 'x') + ".c";
    world.writeList("co.fil", {longName, "b.c"});
    EXPECT_EQ(caption({"co", "-FC:\\proj\\co.fil"}), "RCS: co " + longName + " ...");
}

}  // namespace
