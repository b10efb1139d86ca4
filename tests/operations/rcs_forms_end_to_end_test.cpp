// Through the dialogs with the real runner and GNU RCS, on repositories as
// GNU RCS leaves them: an RCS/ directory of ",v" files, and ",v" files
// beside their working files.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/checkin.h"
#include "operations/checkout.h"
#include "operations/copy_move.h"
#include "operations/delete_revision.h"
#include "operations/lock_list.h"
#include "operations/rename.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/report_world.h"
#include "viewer/text_viewer.h"

namespace {

// Runs a shell command in a host directory; its output.
std::string Shell(const std::string& directory, const std::string& command) {
    std::string output;
    // The exit status is dropped, so callers judge by the output alone. A pipe that cannot be
    // opened also yields an empty string, which is why the first ci below is followed by a check
    // that its RCS file exists.
    if (std::FILE* pipe = popen(("cd '" + directory + "' && " + command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// Converts the file clock to time_t, so that times can be compared and offset in seconds.
std::time_t HostTime(const std::string& hostPath) {
    return static_cast<std::time_t>(
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(std::filesystem::last_write_time(hostPath))));
}

struct Layout {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* what;
    const char* rcsSub;  // the RCS directory below the working directory, "" for the same
};

class RcsFormsEndToEnd : public ::testing::TestWithParam<Layout> {};

// The blocks form one chain and cannot be reordered: main.c gets 1.1, then 1.2, is locked, and
// loses 1.1, while util.c is checked in, copied to dst and renamed tools.c. Each block has its own
// Ui, so expected boxes do not carry over.
TEST_P(RcsFormsEndToEnd, EveryOperationOnAnExistingRepository) {
    const Layout layout = GetParam();
    World world;
    world.project("dst");  // a second project, classic and empty
    // Writing a file creates the directories above it, which gives the working directory and its
    // RCS directory in one step.
    world.drives.write("tools/work/RCS/.keep", "");
    const std::string work = world.drives.home() + "/tools/work";
    const std::string rcs = work + (*layout.rcsSub ? std::string("/") + layout.rcsSub : "");
    const std::string rcsDos = std::string("C:\\tools\\work") + (*layout.rcsSub ? "\\RCS" : "");
    // GNU RCS prefers an RCS directory whenever there is one, so it must go for ci to put the ",v"
    // files beside the working files.
    if (!*layout.rcsSub) std::filesystem::remove_all(work + "/RCS");
    AddProjectRecord("tools", "C:\\tools\\work", rcsDos, SpecIgnored, "");
    // These globals are what the dialogs work on, so they must agree with the project record just
    // added.
    CurrentProject = world.current = "tools";
    CurrentWorkDir = "C:\\tools\\work";
    CurrentRcsDir = rcsDos;
    // With both confirmations off, no question box interrupts the handlers below.
    Settings.ConfirmEmptySuggest = 0;
    Settings.ConfirmDel = 0;
    // The repository as GNU RCS's own ci leaves it.
    world.drives.write("tools/work/main.c", "one\n");
    world.drives.write("tools/work/util.c", "util\n");
    // With -q and the description given by -t, ci has nothing to say or ask, so any output means
    // failure. The -l keeps main.c in place, writable and locked.
    ASSERT_EQ(Shell(work, "ci -q -l -t-main main.c"), "");
    ASSERT_TRUE(world.exists(rcs + "/main.c,v"));
    DosFlushDirectoryCache();

    // New mode: util.c is new, main.c and its RCS file are neither.
    {
        Ui ui;
        OpenCheckIn(ui, [](Dialog& d) {
            ASSERT_TRUE(d.checked(NewCheckBox));
            EXPECT_EQ(d.items(AvailableList), Items{"util.c"});
            d.doubleClick(AvailableList, "util.c");
            d.type(CommentField, "Helpers.");
            d.click(LockAfterCheckInBox);  // unlocked
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.messages().empty());
    }
    EXPECT_TRUE(world.exists(rcs + "/util.c,v"));
    // This can only catch something in the layout with an RCS directory; in the other one that
    // directory is gone.
    EXPECT_FALSE(world.exists(work + "/RCS/util.c")) << "a bare RCS file beside the ,v ones";
    EXPECT_NE(Shell(work, "rlog util.c").find("Helpers."), std::string::npos);
    // Equal times are what later keeps util.c out of the suggestions for check-in and check-out.
    EXPECT_EQ(HostTime(work + "/util.c"), HostTime(rcs + "/util.c,v")) << "the times kept together";

    // An edit, suggested and checked in; then nothing is suggested.
    world.drives.write("tools/work/main.c", "one\ntwo\n");
    chmod((work + "/main.c").c_str(), 0644);
    DosFlushDirectoryCache();
    // The edit may fall in the same second as the check-in, so the working file is explicitly made
    // newer. DOS file times count in steps of 2 seconds, which makes 2 the smallest difference
    // that surely shows.
    DosSetWriteTime("C:\\tools\\work\\main.c", HostTime(rcs + "/main.c,v") + 2);
    {
        Ui ui;
        OpenCheckIn(ui, [](Dialog& d) {
            EXPECT_FALSE(d.checked(NewCheckBox));
            EXPECT_EQ(d.items(SelectedList), Items{"main.c"});
            EXPECT_EQ(d.items(AvailableList), Items{"util.c"});
            d.type(CommentField, "Second line.");
            d.click(LockAfterCheckInBox);
            d.click(IDOK);
        });
        OpenCheckIn(ui, [](Dialog& d) {
            EXPECT_TRUE(d.checked(NewCheckBox));  // nothing newer
            EXPECT_EQ(d.items(AvailableList), Items{});
            d.click(IDCANCEL);
        });
    }
    EXPECT_NE(Shell(work, "rlog -h main.c").find("head: 1.2"), std::string::npos);

    // Checked out locked after the working file went; its lock listed.
    std::filesystem::remove(work + "/main.c");
    DosFlushDirectoryCache();
    {
        Ui ui;
        OpenCheckOut(ui, [](Dialog& d) {
            // A missing working file is reason enough to suggest main.c; util.c, with equal times,
            // stays out.
            EXPECT_EQ(d.items(SelectedList), Items{"main.c"});
            // A click toggles the box, so it is clicked only when the lock is not already on.
            if (!d.checked(LockBox)) d.click(LockBox);
            d.click(IDOK);
        });
        OpenOperation(ui, "LockList", LOCKLISTDLGPROC, [&](Dialog& d) {
            d.click(SelectAllButton);
            ViewerSeen seen;
            ExpectViewer(ui, &seen);
            d.click(IDOK);
            EXPECT_NE(seen.text.find("      main.c: "), std::string::npos) << seen.text;
            // The search starts after the user name, because this test does not set one.
            EXPECT_NE(seen.text.find(":1.2; strict\r\n      util.c: [unlocked]\r\n"), std::string::npos)
                << seen.text;
        });
    }
    EXPECT_EQ(world.read(work + "/main.c"), "one\ntwo\n");
    // A locked check-out leaves the working file writable; under strict locking an unlocked one
    // would be read-only.
    EXPECT_TRUE(IsWritable(work + "/main.c"));

    // History, Diff and Contents of the ",v" file.
    world.drives.write("tools/work/main.c", "one\ntwo\nthree\n");
    DosFlushDirectoryCache();
    {
        Ui ui;
        ViewerSeen history, diff, contents;
        OpenHistory(ui, [&](Dialog& d) {
            d.select(AvailableList, "main.c");
            ExpectViewer(ui, &history);
            d.click(IDOK);
        });
        OpenDiff(ui, [&](Dialog& d) {
            d.select(AvailableList, "main.c");
            // With the second revision left empty, 1.2 is compared with the working file, so the
            // line just added shows up as "> three".
            EXPECT_EQ(d.text(RevisionField), "1.2");
            ExpectViewer(ui, &diff);
            d.click(IDOK);
        });
        OpenContents(ui, [&](Dialog& d) {
            d.select(AvailableList, "main.c");
            // Selecting the file has already filled in a revision, which must go before 1.1 is
            // typed.
            d.clear(RevisionField);
            d.type(RevisionField, "1.1");
            ExpectViewer(ui, &contents);
            d.click(IDOK);
        });
        EXPECT_NE(history.text.find("RCS file: " + rcsDos + "\\main.c,v"), std::string::npos) << history.text;
        EXPECT_NE(history.text.find("Working file: main.c"), std::string::npos) << history.text;
        EXPECT_NE(history.text.find("Second line."), std::string::npos) << history.text;
        EXPECT_NE(diff.text.find("> three"), std::string::npos) << diff.text;
        // Revision 1.1 holds only the first line, and the viewer's text has CR LF where the file
        // has LF.
        EXPECT_EQ(contents.text, "one\r\n");
        EXPECT_EQ(contents.caption, "Contents of [" + rcsDos + "\\main.c,v - revision 1.1]");
        EXPECT_TRUE(ui.messages().empty());
    }
    EXPECT_EQ(world.read(work + "/main.c"), "one\ntwo\nthree\n");

    // Delete revision 1.1.
    {
        Ui ui;
        OpenOperation(ui, "DeleteRevision", DELETEREVISIONDLGPROC, [](Dialog& d) {
            d.select(AvailableList, "main.c");
            d.clear(RevisionField);
            d.type(RevisionField, "1.1");
            d.click(IDOK);
        });
    }
    const std::string log = Shell(work, "rlog main.c");
    // The line end keeps longer numbers such as 1.10 from matching. The search for 1.2 leaves it
    // out, because rlog puts the lock's owner after the number of a locked revision.
    EXPECT_EQ(log.find("revision 1.1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("revision 1.2"), std::string::npos) << log;

    // Copied to the classic project, where it is bare and checks out.
    {
        Ui ui;
        OpenOperation(ui, "CopyMove", COPYMOVEDLGPROC, [](Dialog& d) {
            d.doubleClick(AvailableList, "util.c");
            d.click(CopyWorkingFilesBox);  // the RCS file alone
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.messages().empty());
    }
    EXPECT_TRUE(world.exists(world.drives.home() + "/dst/rcs/util.c"));
    // The project is switched by hand, so all three globals have to change together, here and on
    // the way back.
    CurrentProject = "dst";
    CurrentWorkDir = "C:\\dst\\work";
    CurrentRcsDir = "C:\\dst\\rcs";
    {
        Ui ui;
        OpenCheckOut(ui, [](Dialog& d) {
            // Only the RCS file was copied, so dst has no working file and check-out suggests it.
            EXPECT_EQ(d.items(SelectedList), Items{"util.c"});
            d.click(IDOK);
        });
    }
    EXPECT_EQ(world.read(world.drives.home() + "/dst/work/util.c"), "util\n");

    // Renamed with its working file; GNU RCS still pairs them.
    CurrentProject = "tools";
    CurrentWorkDir = "C:\\tools\\work";
    CurrentRcsDir = rcsDos;
    {
        Ui ui;
        OpenOperation(ui, "Rename", RENAMEDLGPROC, [](Dialog& d) {
            d.select(AvailableList, "util.c");
            d.type(NewNameField, "tools.c");
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.messages().empty());
    }
    EXPECT_TRUE(world.exists(rcs + "/tools.c,v"));
    EXPECT_FALSE(world.exists(rcs + "/util.c,v"));
    EXPECT_EQ(world.read(work + "/tools.c"), "util\n");
    // rcsdiff succeeds only if it finds tools.c,v from the working name and sees no difference, so
    // "same" proves both the pairing and the contents.
    EXPECT_NE(Shell(work, "rcsdiff -q tools.c && echo same").find("same"), std::string::npos);
}

// Force check out of ",v" files that are no RCS files: co refuses them, and
// the working copies it had to move out of its way come back unchanged.
TEST(RcsFormsEndToEnd, ForcedCheckOutOfFilesThatAreNoRcsFilesLosesNothing) {
    // A plain TEST that shares only the suite's name: it takes no Layout and runs once.
    World world;
    world.project("tools").rcsFile("junk.c,v", BaseTime, "this is no RCS file\n").rcsFile("empty.c,v", BaseTime, "");
    // Working files 2 seconds older than their RCS files are out of date, so check-out suggests
    // both.
    world.workFile("junk.c", BaseTime - 2, "mine\n").workFile("empty.c", BaseTime - 2, "also mine\n");
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenCheckOut(ui, [&](Dialog& d) {
        EXPECT_EQ(d.items(SelectedList), (Items{"empty.c", "junk.c"}));
        d.click(ForceCheckOutBox);
        // Each in co's own words.
        ui.onMessage("These files were not done:\nempty.c: co: C:\\tools\\rcs\\empty.c,v:1: unexpected end of file\n"
                     "junk.c: co: C:\\tools\\rcs\\junk.c,v:1: missing `head' keyword");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    // Both failures are gathered in a single message, in the order of the list.
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(world.read(world.workPath("junk.c")), "mine\n");
    EXPECT_EQ(world.read(world.workPath("empty.c")), "also mine\n");
    EXPECT_EQ(world.read(world.rcsPath("junk.c,v")), "this is no RCS file\n");
    EXPECT_EQ(world.read(world.rcsPath("empty.c,v")), "");
}

// Runs the chain once per layout, with test names ending in /RCS and /Beside.
INSTANTIATE_TEST_SUITE_P(Layouts, RcsFormsEndToEnd,
                         ::testing::Values(Layout{"RCS", "RCS"}, Layout{"Beside", ""}),
                         [](const auto& instance) { return std::string(instance.param.what); });

}  // namespace
