// The program's side of the runner's outcome report: what the user is told
// once the console has closed, and what the operations can ask.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "runner/run_report.h"
#include "runner/runner.h"
#include "tests/support/runner_fixture.h"

namespace {

// Checks what is reported about files a run could not do. The first test checks in three files,
// cuts the middle one's RCS file short and runs co through RunRcsCommand. It then compares the
// message box, LastRunNotDone and the working files, and a second run without damage must leave
// that list empty. The other test hands NotDoneMessage lists made by hand, so wording and limit
// are checked without a run.
TEST(RunRcsCommand, SaysWhichFilesWereNotDoneAndWhy) {
    RunnerWorld world;
    for (const char* name : {"a.c", "b.c", "c.c"}) {
        std::ofstream(world.work() + "/" + name) << name << "\n";
        ASSERT_EQ(world.runTool({"ci", "-q", "-u", "-t-d", "-x", std::string("RCS/") + name}), 0);
        // With the working file gone, finding its text again after the run proves that co wrote
        // it.
        std::filesystem::remove(world.work() + "/" + name);
    }
    // b.c's only delta text cut short: co gives up the run there.
    const std::string damaged = world.work() + "/RCS/b.c";
    const std::string text = world.read(damaged);
    std::filesystem::permissions(damaged, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    // The pattern is 7 characters long, so + 8 keeps the opening @ and one character of text: the
    // file ends in "@b" and its string never closes.
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << text.substr(0, text.rfind("\ntext\n@") + 8);
    std::ofstream(world.work() + "/co.fil", std::ios::binary)
        << "C:\\proj\\RCS\\a.c\r\nC:\\proj\\RCS\\b.c\r\nC:\\proj\\RCS\\c.c\r\n";
    DosFlushDirectoryCache();
    testdriver::Ui ui;
    ui.onMessage("This file was not done:\nb.c: co: C:\\proj\\RCS\\b.c:");
    RunRcsCommand(world.dialog(), "harbel.pif con: con: co -Fco.fil", FALSE, FALSE);
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONHAND);
    ASSERT_EQ(LastRunNotDone().size(), 1u);
    EXPECT_EQ(LastRunNotDone()[0].rcsPath, "C:\\proj\\RCS\\b.c");
    EXPECT_NE(LastRunNotDone()[0].reason.find("unexpected end of file"), std::string::npos);
    EXPECT_EQ(world.read(world.work() + "/a.c"), "a.c\n");
    EXPECT_EQ(world.read(world.work() + "/c.c"), "c.c\n") << "the file after the damaged one was not done";
    EXPECT_FALSE(world.exists(world.drives.home() + "/_VERDEX.RES"));

    // A command that does every file says nothing, and leaves nothing to ask.
    std::ofstream(world.work() + "/co.fil", std::ios::binary | std::ios::trunc) << "C:\\proj\\RCS\\a.c\r\n";
    DosFlushDirectoryCache();
    RunRcsCommand(world.dialog(), "harbel.pif con: con: co -Fco.fil -l", FALSE, FALSE);
    // The count spans both runs: the one message is still the first run's.
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(LastRunNotDone().empty());
}

TEST(NotDoneMessage, OneLinePerFileAsManyAsABoxShows) {
    std::vector<NotDoneFile> many;
    std::string lines;
    for (int i = 0; i < 20; ++i) {
        many.push_back({"C:\\p\\RCS\\f" + std::to_string(i) + ".c,v", "why"});
        // Only f0 to f14 get a line; the remaining 20 - 15 = 5 are expected as "... and 5 more."
        if (i < 15) lines += "\nf" + std::to_string(i) + ".c: why";
    }
    // An entry with an empty path stands for the command as a whole, so its reason appears without
    // a file name.
    const struct {
        std::vector<NotDoneFile> files;
        std::string message;
    } cases[] = {
        {{{"C:\\p\\RCS\\new\nline.c,v", "co: it is damaged"}}, "This file was not done:\nnew<LF>line.c: co: it is damaged"},
        {{{"C:\\p\\RCS\\a.c", "x"}, {"C:\\p\\b.c,v", "y"}}, "These files were not done:\na.c: x\nb.c: y"},
        {{{"", "cannot read the list file"}}, "The command was not run: cannot read the list file"},
        {many, "These files were not done:" + lines + "\n... and 5 more."},
    };
    for (const auto& c : cases) EXPECT_EQ(NotDoneMessage(c.files), c.message);
}

}  // namespace
