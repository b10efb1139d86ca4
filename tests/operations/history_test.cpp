// History with the real runner and GNU RCS: the long and the short log in
// the viewer, the scratch directory made and removed (or left as found),
// the working file untouched.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "operations/history.h"
#include "platform/help.h"
#include "services/program.h"
#include "settings/settings_file.h"
#include "tests/support/report_world.h"
#include "viewer/report_window.h"
#include "viewer/text_viewer.h"

namespace {

// The full text of each revision, oldest first. Checked in one after the other they become 1.1,
// 1.2 and 1.3, which is why the log must name 1.3 as its head.
const std::vector<std::string> ThreeRevisions = {"one\n", "one\ntwo\n", "one\ntwo\nthree\n"};

TEST(History, CommandLines) {
    struct Case {
        bool longFormat;
        const char* rcsDir;
        const char* line;
    } cases[] = {
        {true, "C:\\tools\\rcs", "harbel.pif rlog.tmp con: rlog C:\\tools\\rcs\\a.c"},
        {false, "C:\\tools\\rcs", "harbel.pif rlog.tmp con: rlog -t C:\\tools\\rcs\\a.c"},
        {true, "C:\\my tools\\rcs", "harbel.pif rlog.tmp con: rlog \"C:\\my tools\\rcs\\a.c\""},
    };
    for (const Case& c : cases) EXPECT_EQ(HistoryCommandLine(c.longFormat, c.rcsDir, "a.c"), c.line);
}

TEST(History, LongFormatStartsFromTheSettingEachTimeTheProjectIsChosen) {
    World world;
    world.project("beta").rcsFile("b.c");
    world.project("alpha").rcsFile("a.c");
    // Both values are tried, so a box that ignored the setting and always started the same way
    // would fail one of the rounds.
    for (int longList : {1, 0}) {
        SCOPED_TRACE(longList);
        Settings.DefLongList = static_cast<std::int16_t>(longList);
        Ui ui;
        int result = OpenHistory(ui, [&](Dialog& d) {
            EXPECT_EQ(d.caption(), "Display history of an RCS file");
            EXPECT_EQ(d.items(AvailableList), Items{"a.c"});
            EXPECT_EQ(d.checked(LongFormatBox), longList == 1);
            EXPECT_FALSE(d.enabled(IDOK));
            d.select(AvailableList, "a.c");
            EXPECT_TRUE(d.enabled(IDOK));
            // Turns the box away from the setting, so that the project dialog has something to
            // undo. With longList 1 the box goes from on to off, and back to on once the project
            // is confirmed.
            d.click(LongFormatBox);
            EXPECT_EQ(d.checked(LongFormatBox), longList == 0);
            // OK without picking another project: confirming the same one is enough to start over.
            ui.onDialog("PrefProject", [](Dialog& p) { p.click(IDOK); });
            d.click(ProjectButton);
            EXPECT_EQ(d.checked(LongFormatBox), longList == 1);
            // The selection is gone too, so OK is disabled again.
            EXPECT_FALSE(d.enabled(IDOK));
            d.click(IDHELP);
            EXPECT_EQ(HelpViewerTopicTitle(), "History");
            WinHelp(0, HelpFileName, HELP_QUIT, 0);
            d.click(IDCANCEL);
        });
        // 0 is the result of a cancelled dialog; one closed by OK gives 1, as the next test
        // expects.
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(ui.scriptDone());
    }
}

TEST(History, LongAndShortLogsOfAFileWithThreeRevisions) {
    World world;
    world.project("tools");
    CheckedInRevisions(world, "a.c", ThreeRevisions);
    // The working file and the directory listing are recorded before the first log, and both
    // rounds are compared with this one record.
    const FileState working = StateOf(world, world.workPath("a.c"));
    const std::vector<std::string> workEntries = Entries(world.drives.home() + "/tools/work");
    for (int longList : {1, 0}) {
        SCOPED_TRACE(longList);
        Settings.DefLongList = static_cast<std::int16_t>(longList);
        ViewerSeen viewer;
        Ui ui;
        int result = OpenHistory(ui, [&](Dialog& d) {
            // Set up before the double-click, because the viewer opens and closes while that call
            // is still running.
            ExpectViewer(ui, &viewer);
            // A double-click is OK.
            d.doubleClick(AvailableList, "a.c");
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(ui.messages().empty());
        ASSERT_TRUE(viewer.opened);
        EXPECT_EQ(viewer.caption, "RCS log of [a.c]");
        EXPECT_EQ(viewer.fileName, "RLOG.TMP");
        EXPECT_EQ(viewer.helpKeyword, "History");
        EXPECT_NE(viewer.text.find("head: 1.3\r\n"), std::string::npos) << viewer.text;
        EXPECT_NE(viewer.text.find("the file"), std::string::npos) << viewer.text;
        // Revisions must appear in the long log and be absent from the short one. The last is
        // looked for without a line end because rlog can put the holder of a lock on the same
        // line.
        for (const char* revision : {"revision 1.1\r\n", "revision 1.2\r\n", "revision 1.3"})
            EXPECT_EQ(viewer.text.find(revision) != std::string::npos, longList == 1) << revision;
        EXPECT_EQ(StateOf(world, world.workPath("a.c")), working);
        EXPECT_EQ(Entries(world.drives.home() + "/tools/work"), workEntries) << "a file was left behind";
    }
}

// "RCSTMP" as the user may have it already: empty, holding files of
// theirs, or a file of that name.
TEST(History, AScratchDirectoryThatExistsIsUsedAndLeftAsFound) {
    enum Kind { Empty, WithFiles, AFile };
    // Each kind gets a fresh World, so nothing left in the scratch place by one round reaches the
    // next.
    for (Kind kind : {Empty, WithFiles, AFile}) {
        SCOPED_TRACE(kind);
        World world;
        world.project("tools");
        CheckedInRevisions(world, "a.c", ThreeRevisions);
        std::string scratch = world.drives.home() + "/tools/work/RCSTMP";
        // A plain file of that name stops the log from being created below it, which leads to the
        // message expected further down.
        if (kind == AFile) std::ofstream(scratch) << "mine\n";
        else std::filesystem::create_directory(scratch);
        if (kind == WithFiles) std::ofstream(scratch + "/notes.txt") << "mine\n";
        DosFlushDirectoryCache();
        ViewerSeen viewer;
        Ui ui;
        OpenHistory(ui, [&](Dialog& d) {
            d.select(AvailableList, "a.c");
            // Scripted ahead of the viewer because the failure is reported first. The viewer opens
            // all the same, with no text.
            if (kind == AFile) ui.onMessage("Cannot open file RCSTMP\\RLOG.TMP.");
            ExpectViewer(ui, &viewer);
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.scriptDone());
        ASSERT_TRUE(viewer.opened);
        EXPECT_EQ(viewer.text.empty(), kind == AFile);
        switch (kind) {
        case Empty:
            // An empty directory does not outlast the report, even though the user had made it.
            EXPECT_FALSE(world.exists(scratch));
            break;
        case WithFiles:
            // Only the log is deleted. The user's notes.txt stays, and so does the directory that
            // holds it.
            EXPECT_EQ(Entries(scratch), std::vector<std::string>{"notes.txt"});
            break;
        case AFile:
            EXPECT_EQ(world.read(scratch), "mine\n");
            // When the log cannot be made in the scratch place, it must not be put beside the
            // user's files instead.
            EXPECT_FALSE(world.exists(world.workPath("rlog.tmp"))) << "the log went into the working directory";
            break;
        }
    }
}

// A link named "RCSTMP" would have the log written, deleted and its
// directory removed in another place: it is left as it is, nothing runs,
// and the dialog stays open.
TEST(History, AScratchDirectoryThatIsALinkIsNeverUsed) {
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a directory");
        World world;
        world.project("tools");
        CheckedInRevisions(world, "a.c", ThreeRevisions);
        const std::string elsewhere = world.drives.home() + "/elsewhere";
        if (!dangling) std::filesystem::create_directory(elsewhere);
        // In the dangling round the target was never created; the link itself can be made
        // regardless.
        std::filesystem::create_directory_symlink(elsewhere, world.drives.home() + "/tools/work/RCSTMP");
        DosFlushDirectoryCache();
        Ui ui;
        int result = OpenHistory(ui, [&](Dialog& d) {
            d.select(AvailableList, "a.c");
            ui.onMessage("Cannot make the report in C:\\tools\\work\\RCSTMP: it is a link to another place");
            d.click(IDOK);
            // The refusal leaves the dialog open, so it is the Cancel after it that closes it and
            // gives the result 0.
            EXPECT_TRUE(d.isOpen());
            d.click(IDCANCEL);
        });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(std::filesystem::is_symlink(world.drives.home() + "/tools/work/RCSTMP"));
        if (!dangling) {
            // Nothing was written through the link into the directory it points to.
            EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
        }
    }
}

TEST(History, AnRcsFileThatVanishedShowsAnEmptyLogAndLeavesNothing) {
    World world;
    world.project("tools");
    CheckedInRevisions(world, "a.c", ThreeRevisions);
    ViewerSeen viewer;
    Ui ui;
    OpenHistory(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        // Removed after the dialog has listed and selected it, so OK still runs rlog on a path
        // that no longer exists.
        std::filesystem::remove(world.rcsPath("a.c"));
        DosFlushDirectoryCache();
        // No log is no success: said before the viewer opens.
        ui.onMessage("This file was not done:\na.c: rlog: C:\\tools\\rcs\\a.c: No such file or directory");
        ExpectViewer(ui, &viewer);
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_TRUE(viewer.opened);
    EXPECT_EQ(viewer.text, "");
    // The scratch directory is gone again. The .keep entry belongs to the test's working directory
    // and is not something the report left.
    EXPECT_EQ(Entries(world.drives.home() + "/tools/work"), (std::vector<std::string>{".keep", "a.c"}));
}

// A log beyond the viewer's 65,534 bytes (a long description, as GNU RCS
// writes it): the viewer says so and shows that much, then offers the whole
// log, which the report window shows to its last line; the scratch files
// go afterwards as always.
TEST(History, ALogBeyondTheViewersLimitIsOfferedWhole) {
    World world;
    world.project("tools");
    const std::string scratch = world.drives.root() + "/big";
    std::filesystem::create_directories(scratch);
    std::ofstream(scratch + "/a.c") << "text\n";
    {
        // The inner block closes the stream, which writes out the last of the text before ci reads
        // the file. Each line is 18 bytes plus its digits, 86,890 bytes in all, so the description
        // alone is beyond the limit.
        std::ofstream description(scratch + "/desc.txt");
        for (int i = 0; i < 4000; ++i) description << "description line " << i << "\n";
    }
    // ci runs in a directory apart from the project and creates a.c,v there. -t with a file name
    // takes the description from that file, and the empty input keeps ci from waiting for someone
    // to type.
    const std::string command = "cd '" + scratch + "' && ci -q -u -tdesc.txt -mfirst a.c </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::filesystem::rename(scratch + "/a.c,v", world.rcsPath("a.c"));
    DosFlushDirectoryCache();
    std::vector<testdriver::ViewRow> whole;
    Ui ui;
    OpenHistory(ui, [&](Dialog& d) {
        // The notice about the limit, the viewer, the offer and the report window are scripted in
        // the order they appear.
        ui.onMessage("File RLOG.TMP too large, loading first 65534 bytes.");
        ui.onDialog(ViewerTemplate, [](Dialog& v) { v.click(IDOK); });
        ui.onMessage("Open all of it in a report window?", IDYES);
        ui.onDialog(ReportWindowTemplate, [&](Dialog& r) {
            EXPECT_EQ(r.caption(), "RCS log of [a.c]");
            // The rows are copied while the window is open, since they can't be asked for once it
            // closes.
            whole = r.rows(ReportTextId);
            r.click(IDOK);
        });
        d.doubleClick(AvailableList, "a.c");
    });
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_GT(whole.size(), 4000u);
    // The last description line is looked for among the final 20 rows, not at the very end,
    // because the log goes on with the revision's own entry.
    EXPECT_TRUE(std::any_of(whole.end() - 20, whole.end(),
                            [](const testdriver::ViewRow& row) { return row.left == "description line 3999"; }));
    // rlog closes the log of a file with a row of equal signs. Reaching it shows that the end was
    // not cut off.
    EXPECT_EQ(whole.back().left.substr(0, 10), "==========");
    // a.c is missing here because this test never put a working file in the project, only the RCS
    // file.
    EXPECT_EQ(Entries(world.drives.home() + "/tools/work"), (std::vector<std::string>{".keep"}));
}

}  // namespace
