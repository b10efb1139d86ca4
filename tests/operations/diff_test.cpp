// Diff with the real runner and GNU RCS: the four command-line forms, the
// head revision proposed on selection, differences in the viewer, equal
// texts in a message, a failed comparison never taken for equal texts.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/diff.h"
#include "platform/help.h"
#include "services/program.h"
#include "settings/settings_file.h"
#include "tests/support/report_world.h"

namespace {

// These tests check how a comparison is put together, run and reported. Two revision fields become
// an rcsdiff command line; its output goes to rcsdiff.tmp and its header lines to rcsdiff.hdr in
// the working directory, and the outcome is either a viewer with the differences or a message.
// Tests that run rcsdiff check these three texts in as 1.1, 1.2 and 1.3, each adding one line to
// the last, so the expected differences can be read off here. Afterwards they check that the
// working directory holds nothing new.
const std::vector<std::string> ThreeRevisions = {"one\n", "one\ntwo\n", "one\ntwo\nthree\n"};
constexpr const char* RcsPath = "C:\\tools\\rcs\\a.c";

// Two revisions are compared with each other, and a single one with the working file, whichever
// field it stands in. With both fields empty no -r is passed and rcsdiff takes the latest
// revision. A quote inside a revision is escaped and the whole option is put in quotes, so a"b
// reaches rcsdiff as one argument.
TEST(Diff, CommandLinesAndEqualMessages) {
    struct Case {
        const char* one;
        const char* two;
        const char* line;
        const char* equal;
    } cases[] = {
        {"1.1", "1.3", "harbel.pif rcsdiff.tmp con: rcsdiff -r1.1 -r1.3 C:\\tools\\rcs\\a.c",
         "Revision 1.1 and 1.3 of C:\\tools\\rcs\\a.c compare equal."},
        {"1.4", "", "harbel.pif rcsdiff.tmp con: rcsdiff -r1.4 C:\\tools\\rcs\\a.c",
         "Revision 1.4 of C:\\tools\\rcs\\a.c and a.c compare equal."},
        {"", "1.2", "harbel.pif rcsdiff.tmp con: rcsdiff -r1.2 C:\\tools\\rcs\\a.c",
         "Revision 1.2 of C:\\tools\\rcs\\a.c and a.c compare equal."},
        {"", "", "harbel.pif rcsdiff.tmp con: rcsdiff C:\\tools\\rcs\\a.c",
         "The latest revision of C:\\tools\\rcs\\a.c and a.c compare equal."},
        {"a\"b", "", "harbel.pif rcsdiff.tmp con: rcsdiff \"-ra\\\"b\" C:\\tools\\rcs\\a.c",
         "Revision a\"b of C:\\tools\\rcs\\a.c and a.c compare equal."},
    };
    for (const Case& c : cases) {
        DiffCommand command = DiffCommandLine(c.one, c.two, RcsPath, "a.c");
        EXPECT_EQ(command.commandLine, c.line);
        EXPECT_EQ(command.equalMessage, c.equal);
    }
}

// The caption is read from rcsdiff's "retrieving revision" lines: two of them name both sides, one
// means the other side was the working file, and none leaves just the file name. A line without a
// number counts as none, and both kinds of line end are accepted.
TEST(Diff, TheCaptionNamesTheRevisionsTheHeaderSaysWereRetrieved) {
    struct Case {
        const char* header;
        const char* caption;
    } cases[] = {
        {"RCS file: C:\\p\\a.c\nretrieving revision 1.1\nretrieving revision 1.2\ndiff -r1.1 -r1.2\n",
         "Diff report of [a.c 1.1 - 1.2]"},
        {"RCS file: C:\\p\\a.c\r\nretrieving revision 1.2.1.4\r\n", "Diff report of [a.c 1.2.1.4 - working file]"},
        {"", "Diff report of [a.c]"},
        {"rcsdiff: C:\\p\\a.c: revision 9 absent\n", "Diff report of [a.c]"},
        {"retrieving revision \n", "Diff report of [a.c]"},
    };
    for (const Case& c : cases) EXPECT_EQ(DiffCaption("a.c", c.header), c.caption) << c.header;
}

TEST(Diff, SelectingAFileProposesItsHeadRevisionAsRevisionOne) {
    World world;
    world.project("tools");
    // The two files write the head line differently, one with blanks after the word and one with a
    // tab; the number has to be found in both.
    world.rcsFile("classic.c", BaseTime, "head     1.4;\naccess;\n");
    world.rcsFile("gnu.c", BaseTime, "head\t1.12;\naccess;\n");
    Ui ui;
    OpenDiff(ui, [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Diff an RCS file's revisions");
        EXPECT_FALSE(d.enabled(IDOK));
        // Typed before any file is selected, to show that a selection fills revision one only and
        // leaves this field alone.
        d.type(RevisionTwoField, "1.1");
        d.select(AvailableList, "classic.c");
        EXPECT_EQ(d.text(RevisionOneField), "1.4");
        EXPECT_EQ(d.text(RevisionTwoField), "1.1");
        EXPECT_TRUE(d.enabled(IDOK));
        d.select(AvailableList, "gnu.c");
        EXPECT_EQ(d.text(RevisionOneField), "1.12");
        // One that cannot be read empties the field, after a word.
        std::filesystem::remove(world.rcsPath("classic.c"));
        // Makes the DOS layer forget the cached directory, so that the removed file is really
        // missing at the next selection.
        DosFlushDirectoryCache();
        ui.onMessage("Cannot open C:\\tools\\rcs\\classic.c");
        d.select(AvailableList, "classic.c");
        EXPECT_EQ(d.text(RevisionOneField), "");
        // The project dialog is closed with the project unchanged; even so the lists may be filled
        // again, but the typed revisions have to stay.
        ui.onDialog("PrefProject", [](Dialog& p) { p.click(IDOK); });
        d.click(ProjectButton);
        EXPECT_EQ(d.text(RevisionTwoField), "1.1") << "the fields keep their texts";
        d.click(IDHELP);
        EXPECT_EQ(HelpViewerTopicTitle(), "Diff");
        // Closes the help viewer again, so that it does not stay open beyond this test.
        WinHelp(0, HelpFileName, HELP_QUIT, 0);
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
}

// Each comparison through the dialog: what the fields hold, and whether the
// viewer shows differences or a message says the texts are equal.
TEST(Diff, ComparesRevisionsAndTheWorkingFile) {
    // A row gives what is typed, what the working file holds, and the result. Only the first word
    // of a field counts, so " 1.1 later" means 1.1, and a field of blanks counts as empty.
    struct Case {
        const char* what;
        const char* one;  // nullptr: as proposed
        const char* two;
        // Text put in place of the checked-in working file; nullptr leaves that file as it is,
        // equal to revision 1.3.
        const char* working;
        const char* equalMessage;  // nullptr: the viewer shows the differences
        // In diff's output "<" marks lines only the first side has and ">" lines only the second
        // has. From 1.1 to 1.3 two lines are added, "> two" and "> three"; 1.3 against a file
        // holding just "one" gives "< two".
        const char* difference;
        const char* caption;
        const char* header;  // rcsdiff's own lines above the differences
    } cases[] = {
        {"two revisions", " 1.1 later", "1.3", nullptr, nullptr, "> two\n> three", "Diff report of [a.c 1.1 - 1.3]",
         "retrieving revision 1.1\nretrieving revision 1.3\ndiff -r1.1 -r1.3\n"},
        {"a revision and an edited file", "1.2", "", "one\nTWO\n", nullptr, "> TWO",
         "Diff report of [a.c 1.2 - working file]", "retrieving revision 1.2\ndiff -r1.2 a.c\n"},
        {"the latest and an edited file", "", "", "one\n", nullptr, "< two",
         "Diff report of [a.c 1.3 - working file]", "retrieving revision 1.3\ndiff -r1.3 a.c\n"},
        {"the head and the unchanged file", nullptr, "", nullptr,
         "Revision 1.3 of C:\\tools\\rcs\\a.c and a.c compare equal.", "", "", ""},
        {"two equal revisions", "1.2", "1.2", nullptr,
         "Revision 1.2 and 1.2 of C:\\tools\\rcs\\a.c compare equal.", "", "", ""},
        {"only revision two", "   ", "1.3", nullptr,
         "Revision 1.3 of C:\\tools\\rcs\\a.c and a.c compare equal.", "", "", ""},
        {"the latest and the file", "", "", nullptr,
         "The latest revision of C:\\tools\\rcs\\a.c and a.c compare equal.", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.project("tools");
        CheckedInRevisions(world, "a.c", ThreeRevisions);
        if (c.working) {
            std::filesystem::remove(world.workPath("a.c"));
            world.workFile("a.c", BaseTime, c.working);
        }
        // Taken before the run and compared after it: a comparison may read the working file but
        // not change it.
        const FileState working = StateOf(world, world.workPath("a.c"));
        // The listing before the run. Comparing it with the one afterwards catches any file left
        // behind, the header's file as well as the report.
        const std::vector<std::string> workEntries = Entries(world.drives.home() + "/tools/work");
        ViewerSeen viewer;
        Ui ui;
        int result = OpenDiff(ui, [&](Dialog& d) {
            d.select(AvailableList, "a.c");
            // The selection proposes the head in every row. A row with its own text has to clear
            // the field first, because typing adds to what is there.
            EXPECT_EQ(d.text(RevisionOneField), "1.3");
            if (c.one) {
                d.clear(RevisionOneField);
                d.type(RevisionOneField, c.one);
            }
            d.type(RevisionTwoField, c.two);
            // Just one outcome is scripted. If the other came instead, the script would not be
            // used up and scriptDone below would fail.
            if (c.equalMessage) ui.onMessage(c.equalMessage);
            else ExpectViewer(ui, &viewer);
            d.click(IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(viewer.opened, c.equalMessage == nullptr);
        if (c.equalMessage) {
            ASSERT_EQ(ui.messages().size(), 1u);
            // Equal texts are reported with the information icon; a failed comparison uses the
            // error icon, as the next test checks.
            EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONASTERISK);
        } else {
            EXPECT_EQ(viewer.caption, c.caption);
            EXPECT_EQ(viewer.helpKeyword, "Diff");
            EXPECT_EQ(viewer.fileName, "rcsdiff.tmp");
            std::string shown = viewer.text;
            // The viewer's text has CR LF line ends. Each pass erases the CR of one pair, until
            // the text can be compared with the plain LF strings in the table.
            for (std::size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.erase(at, 1);
            // The header first, as rcsdiff writes it to its standard error.
            const std::string header = "===================================================================\n"
                                       "RCS file: C:\\tools\\rcs\\a.c\n" + std::string(c.header);
            // The header must stand at the very start, so the text is cut to its length and
            // compared as a whole.
            EXPECT_EQ(shown.substr(0, header.size()), header) << shown;
            // The search begins behind the header, so that nothing in rcsdiff's own lines can pass
            // for a difference.
            EXPECT_NE(shown.find(c.difference, header.size()), std::string::npos) << shown;
        }
        EXPECT_EQ(StateOf(world, world.workPath("a.c")), working);
        EXPECT_EQ(Entries(world.drives.home() + "/tools/work"), workEntries) << "rcsdiff.tmp was left behind";
    }
}

// rcsdiff writes nothing when it cannot compare, as when the texts are
// equal: its failure must not read as equality. Nor does a report left
// from before pass for the result of a run: nothing runs over it, and it
// stays as it is.
TEST(Diff, AComparisonThatFailedIsNeverCalledEqual) {
    // Three ways to fail: a revision the file does not have, an RCS file that disappears after it
    // was selected, and no rcsdiff to be found while an old report lies in the way.
    enum Kind { MissingRevision, VanishedRcsFile, NoRcsdiffAndAnOldReport };
    for (Kind kind : {MissingRevision, VanishedRcsFile, NoRcsdiffAndAnOldReport}) {
        SCOPED_TRACE(kind);
        World world;
        world.project("tools");
        CheckedInRevisions(world, "a.c", ThreeRevisions);
        // Copied into a string, because the pointer from getenv may no longer be good once setenv
        // has changed the variable. The fallback covers an environment without PATH.
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        if (kind == NoRcsdiffAndAnOldReport) {
            world.workFile("rcsdiff.tmp", BaseTime, "> an old difference\n");
            // With PATH set to the world's own directory no rcsdiff can be found, so even a run
            // that started could not produce a report.
            setenv("PATH", world.drives.root().c_str(), 1);
        }
        Ui ui;
        OpenDiff(ui, [&](Dialog& d) {
            d.select(AvailableList, "a.c");
            if (kind == MissingRevision) {
                d.clear(RevisionOneField);
                d.type(RevisionOneField, "9.9");
            } else if (kind == VanishedRcsFile) {
                std::filesystem::remove(world.rcsPath("a.c"));
                DosFlushDirectoryCache();
            }
            if (kind == NoRcsdiffAndAnOldReport) {
                // The old report is found before anything is started. The dialog stays open after
                // this message, which is why the handler has to cancel it.
                ui.onMessage("Cannot create file C:\\tools\\work\\rcsdiff.tmp. An entry of that name");
                d.click(IDOK);
                d.click(IDCANCEL);
            } else {
                // Why, in rcsdiff's words.
                ui.onMessage(std::string("This file was not done:\na.c: rcsdiff: C:\\tools\\rcs\\a.c: ") +
                             (kind == MissingRevision ? "revision 9" : "No such file"));
                d.click(IDOK);
            }
        });
        // Put back ahead of the checks: a failing ASSERT leaves the test at once, and the tests
        // after it still need the RCS tools.
        setenv("PATH", path.c_str(), 1);
        EXPECT_TRUE(ui.scriptDone());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONHAND);
        // A report the run did not make is left with its text; one the run made has to be gone
        // after the failure.
        if (kind == NoRcsdiffAndAnOldReport)
            EXPECT_EQ(world.read(world.workPath("rcsdiff.tmp")), "> an old difference\n");
        else
            EXPECT_FALSE(world.exists(world.workPath("rcsdiff.tmp")));
    }
}

// The header's file is the program's own, as the report is: an entry of
// its name stays as it is and nothing runs.
TEST(Diff, AnEntryAtTheHeadersNameIsLeftAndNothingRuns) {
    World world;
    world.project("tools");
    CheckedInRevisions(world, "a.c", ThreeRevisions);
    // On disk the name is in capitals, while the message gives it in lower case. The check for an
    // existing entry therefore has to ignore case.
    world.workFile("RCSDIFF.HDR", BaseTime, "the user's\n");
    Ui ui;
    OpenDiff(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        ui.onMessage("Cannot create file C:\\tools\\work\\rcsdiff.hdr. An entry of that name");
        d.click(IDOK);
        // Nothing was run, so the dialog stays open and the user can move the file away and try
        // again.
        EXPECT_TRUE(d.isOpen());
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(world.read(world.workPath("RCSDIFF.HDR")), "the user's\n");
    // No report may appear either, although it is only the header's name that is taken.
    EXPECT_FALSE(world.exists(world.workPath("rcsdiff.tmp")));
}

TEST(Diff, ADoubleClickRunsWithWhatTheFieldsHold) {
    World world;
    world.project("tools");
    CheckedInRevisions(world, "a.c", ThreeRevisions);
    ViewerSeen viewer;
    Ui ui;
    OpenDiff(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        d.clear(RevisionOneField);
        d.type(RevisionOneField, "1.1");
        ExpectViewer(ui, &viewer);
        // The file is already selected. If the double click selected it anew, the proposed 1.3
        // would replace the typed 1.1, and since 1.3 equals the working file a message would come
        // instead of the viewer.
        d.doubleClick(AvailableList, "a.c");
    });
    ASSERT_TRUE(viewer.opened) << "the head revision was compared with the working file";
    EXPECT_NE(viewer.text.find("> three"), std::string::npos) << viewer.text;
}

}  // namespace
