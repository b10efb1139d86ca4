// Contents with the real runner and GNU RCS: any revision in the viewer,
// checked out into the scratch directory and removed with it, the working
// file untouched.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "operations/contents.h"
#include "platform/help.h"
#include "services/program.h"
#include "settings/settings_file.h"
#include "tests/support/report_world.h"

namespace {

// Checked in as 1.1, 1.2 and 1.3. Each text is one line longer than the last, so the viewer's text
// alone tells which revision was fetched.
const std::vector<std::string> ThreeRevisions = {"one\n", "one\ntwo\n", "one\ntwo\nthree\n"};

// An empty revision leaves out -r, which makes co take the latest, but the caption keeps its
// wording with nothing after "revision". A path with a space is quoted as a whole, and the
// directory in front keeps co from reading -x.c as an option.
TEST(Contents, CommandLinesAndCaptions) {
    EXPECT_EQ(ContentsCommandLine("1.3", "C:\\tools\\rcs", "a.c"), "harbel.pif con: con: co -r1.3 C:\\tools\\rcs\\a.c");
    EXPECT_EQ(ContentsCommandLine("", "C:\\tools\\rcs", "a.c"), "harbel.pif con: con: co C:\\tools\\rcs\\a.c");
    EXPECT_EQ(ContentsCommandLine("", "C:\\my rcs", "-x.c"), "harbel.pif con: con: co \"C:\\my rcs\\-x.c\"");
    EXPECT_EQ(ContentsTitle("C:\\tools\\rcs", "a.c", "1.3"), "Contents of [C:\\tools\\rcs\\a.c - revision 1.3]");
    EXPECT_EQ(ContentsTitle("C:\\tools\\rcs", "a.c", ""), "Contents of [C:\\tools\\rcs\\a.c - revision ]");
}

TEST(Contents, ShowsTheChosenRevisionAndLeavesTheWorkingFileAlone) {
    // Only the first word of the revision field counts: "1.1 x" fetches 1.1. A double-click
    // proposes the head again, so the typed 1.1 gives way to 1.3.
    struct Case {
        const char* what;
        const char* typed;  // nullptr: the proposed head revision
        bool doubleClick;
        const char* caption;
        const char* shown;
    } cases[] = {
        {"the head at once", nullptr, false, "Contents of [C:\\tools\\rcs\\a.c - revision 1.3]", "one\r\ntwo\r\nthree\r\n"},
        {"an older revision", "1.1 x", false, "Contents of [C:\\tools\\rcs\\a.c - revision 1.1]", "one\r\n"},
        {"no revision: the latest", "", false, "Contents of [C:\\tools\\rcs\\a.c - revision ]", "one\r\ntwo\r\nthree\r\n"},
        {"a double-click: the head", "1.1", true, "Contents of [C:\\tools\\rcs\\a.c - revision 1.3]", "one\r\ntwo\r\nthree\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.project("tools");
        CheckedInRevisions(world, "a.c", ThreeRevisions);
        // The working file differs from every revision, so that a copy
        // written over it would show.
        std::filesystem::permissions(world.workPath("a.c"), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        world.workFile("a.c", BaseTime, "local edits\n");
        // Both states are recorded before the dialog opens, for comparison after the viewer has
        // closed.
        const FileState working = StateOf(world, world.workPath("a.c"));
        const std::time_t rcsTime = StateOf(world, world.rcsPath("a.c")).writeTime;
        ViewerSeen viewer;
        Ui ui;
        int result = OpenContents(ui, [&](Dialog& d) {
            EXPECT_EQ(d.caption(), "Display contents of an RCS file");
            d.select(AvailableList, "a.c");
            EXPECT_EQ(d.text(RevisionField), "1.3");
            // A null pointer leaves the proposed 1.3 in the field, while an empty string still
            // clears it and so asks for the latest revision.
            if (c.typed) {
                d.clear(RevisionField);
                d.type(RevisionField, c.typed);
            }
            // The viewer opens during the click that follows, so its handler has to be registered
            // first.
            ExpectViewer(ui, &viewer);
            if (c.doubleClick) d.doubleClick(AvailableList, "a.c");
            else d.click(IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(ui.messages().empty());
        ASSERT_TRUE(viewer.opened);
        EXPECT_EQ(viewer.caption, c.caption);
        EXPECT_EQ(viewer.helpKeyword, "Contents");
        // The revisions were checked in with bare line feeds, and the viewer holds them with
        // carriage returns added.
        EXPECT_EQ(viewer.text, c.shown);
        EXPECT_EQ(StateOf(world, world.workPath("a.c")), working);
        // An unchanged write time shows that reading a revision did not rewrite the RCS file, as
        // taking a lock would.
        EXPECT_EQ(StateOf(world, world.rcsPath("a.c")).writeTime, rcsTime);
        // No RCSTMP entry is left: the scratch directory goes along with the copy when it held
        // nothing else.
        EXPECT_EQ(Entries(world.drives.home() + "/tools/work"), (std::vector<std::string>{".keep", "a.c"}));
    }
}

// The read-only copy goes by its own name, which the list shows in lower
// case; a file of the user's in "RCSTMP" stays, and so does the directory.
TEST(Contents, TheCopyGoesByItsOwnNameAndNothingElseDoes) {
    World world;
    world.project("tools");
    // Two revisions make 1.2 the head, which is what the viewer must show.
    CheckedInRevisions(world, "Makefile", {"all:\n", "all: x\n"});
    std::string scratch = world.drives.home() + "/tools/work/RCSTMP";
    std::filesystem::create_directory(scratch);
    // On the host this is a different file from the copy, Makefile, though DOS would treat the two
    // names as one. Deleting the copy by a name in the wrong case could hit this file instead.
    std::ofstream(scratch + "/MAKEFILE") << "mine\n";
    DosFlushDirectoryCache();
    ViewerSeen viewer;
    Ui ui;
    OpenContents(ui, [&](Dialog& d) {
        d.select(AvailableList, "makefile");
        ExpectViewer(ui, &viewer);
        d.click(IDOK);
    });
    ASSERT_TRUE(viewer.opened);
    EXPECT_EQ(viewer.text, "all: x\r\n");
    EXPECT_EQ(viewer.caption, "Contents of [C:\\tools\\rcs\\makefile - revision 1.2]");
    // The copy is gone and the user's file remains, which also keeps the directory from being
    // removed.
    EXPECT_EQ(Entries(scratch), std::vector<std::string>{"MAKEFILE"});
    EXPECT_EQ(world.read(scratch + "/MAKEFILE"), "mine\n");
}

// No copy to show: a revision that does not exist (co writes nothing), or a
// file named "RCSTMP" in the way (nothing runs: there co would write over
// the working file). The viewer says so and opens empty; nothing of the
// user's is deleted or changed.
TEST(Contents, WithoutACopyTheViewerOpensEmptyAndNothingIsLost) {
    struct Case {
        const char* what;
        const char* revision;
        bool scratchIsAFile;
        const char* message;
        std::vector<std::string> workEntries;
    } cases[] = {
        {"a revision that does not exist", "7.7", false, "Cannot open file a.c.", {".keep", "a.c"}},
        {"a file named RCSTMP", "1.1", true, "Cannot open file RCSTMP\\a.c.", {".keep", "RCSTMP", "a.c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.project("tools");
        CheckedInRevisions(world, "a.c", ThreeRevisions);
        std::string scratch = world.drives.home() + "/tools/work/RCSTMP";
        // A plain file of this name prevents the scratch directory from being created, so there is
        // no place to check out to.
        if (c.scratchIsAFile) std::ofstream(scratch) << "mine\n";
        DosFlushDirectoryCache();
        const FileState working = StateOf(world, world.workPath("a.c"));
        ViewerSeen viewer;
        Ui ui;
        OpenContents(ui, [&](Dialog& d) {
            d.select(AvailableList, "a.c");
            d.clear(RevisionField);
            d.type(RevisionField, c.revision);
            // Messages are scripted in the order they appear: co's own complaint first, then the
            // viewer's. With RCSTMP blocked co never runs, so only the viewer's is expected.
            if (!c.scratchIsAFile) ui.onMessage("This file was not done:\na.c: co: C:\\tools\\rcs\\a.c: revision 7");
            ui.onMessage(c.message);
            ExpectViewer(ui, &viewer);
            d.click(IDOK);
        });
        // Checks that each scripted message really came; without it a missing one would go
        // unnoticed.
        EXPECT_TRUE(ui.scriptDone());
        ASSERT_TRUE(viewer.opened);
        EXPECT_EQ(viewer.text, "");
        EXPECT_EQ(viewer.caption, std::string("Contents of [C:\\tools\\rcs\\a.c - revision ") + c.revision + "]");
        EXPECT_EQ(StateOf(world, world.workPath("a.c")), working);
        // In the first case RCSTMP must be gone even though co wrote nothing into it; in the
        // second the user's file of that name must still be listed.
        EXPECT_EQ(Entries(world.drives.home() + "/tools/work"), c.workEntries);
        if (c.scratchIsAFile) {
            EXPECT_EQ(world.read(scratch), "mine\n");
        }
    }
}

TEST(Contents, HelpOpensItsTopic) {
    World world;
    world.project("tools").rcsFile("a.c");
    Ui ui;
    OpenContents(ui, [&](Dialog& d) {
        d.click(IDHELP);
        EXPECT_EQ(HelpViewerTopicTitle(), "Revision contents");
        // Closes the help viewer, which would otherwise stay open beyond this test. The dialog
        // itself is still open after Help and needs its own Cancel.
        WinHelp(0, HelpFileName, HELP_QUIT, 0);
        d.click(IDCANCEL);
    });
}

}  // namespace
