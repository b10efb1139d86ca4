// The user lock list: the locks read from RCS headers of every layout, the
// lines of the lock list file, and files of other kinds on the way.
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "operations/lock_list.h"
#include "platform/help.h"
#include "runner/file_operations.h"
#include "services/program.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"
#include "viewer/text_viewer.h"

namespace {

TEST(LockText, SameLocksReadTheSameInEveryLayout) {
    // The classic layout pads the keywords to nine characters and keeps the
    // locks on the fifth line; GNU RCS puts each pair on a line of its own.
    const std::string classic = "head     1.3;\r\nbranch   ;\r\naccess   ;\r\nsymbols  ;\r\nlocks    ";
    // Ends right after the keyword, so that each case can go on with a line break, a semicolon or
    // nothing.
    const std::string gnu = "head\t1.3;\naccess;\nsymbols;\nlocks";
    struct Case {
        const char* what;
        std::string header;
        std::string text;
    };
    // A revision of 131 numbers, as GNU RCS gives a branch of branches; a
    // symbolic name on it too.
    std::string deep = "1.2";
    while (deep.size() < 260) deep += ".1.1";
    // The expected text has one form for every layout: pairs joined by one space, blanks around a
    // colon dropped ("bob : 1.3" gives "bob:1.3"), and "; strict" only where the header has it.
    // Without locks, strict or not makes no difference. The long revision has 263 characters, 3
    // and then 65 times 4, so a short fixed buffer would cut it.
    const Case cases[] = {
        {"classic, strict, one lock", classic + "ann:1.3; strict;\r\ncomment  @ * @;\r\n", "ann:1.3; strict"},
        {"GNU, strict, one lock", gnu + "\n\tann:1.3; strict;\ncomment\t@# @;\n", "ann:1.3; strict"},
        {"classic, not strict", classic + "ann:1.3;\r\ncomment  @ * @;\r\n", "ann:1.3"},
        {"GNU, not strict", gnu + "\n\tann:1.3;\ncomment\t@# @;\n", "ann:1.3"},
        {"classic, unlocked", classic + "; strict;\r\ncomment  @ * @;\r\n", UnlockedText},
        {"GNU, unlocked", gnu + "; strict;\ncomment\t@# @;\n", UnlockedText},
        {"GNU, unlocked, not strict", gnu + ";\ncomment\t@# @;\n", UnlockedText},
        {"classic, two lockers", classic + "bob:1.1 ann:1.3; strict;\r\n", "bob:1.1 ann:1.3; strict"},
        {"GNU, two lockers", gnu + "\n\tbob:1.1\n\tann:1.3; strict;\ncomment\t@# @;\n",
         "bob:1.1 ann:1.3; strict"},
        {"another tool's header: branch, access list, names, comment, expand",
         "head\t1.5;\nbranch\t1.5.1;\naccess\n\tann\n\tbob;\nsymbols\n\trel2:1.4\n\trel1:1.2;\n"
         "locks\n\tann:1.5.1.1\n\tbob : 1.3 ; strict;\ncomment\t@// ;@;\nexpand\t@kv@;\n",
         "ann:1.5.1.1 bob:1.3; strict"},
        {"locks on the fourth line of a padded header", "head     1.2;\naccess   ;\nsymbols  ;\nlocks    ann:1.2; strict;\n",
         "ann:1.2; strict"},
        {"an empty file", "", NotRcsFileText},
        {"text", "hello world\nlocks ann:1.1;\n", NotRcsFileText},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), NotRcsFileText},
        {"a header without locks", "head\t1.1;\naccess;\nsymbols;\ncomment\t@# @;\n", NotRcsFileText},
        {"a header cut before its locks end", gnu + "\n\tann:1.3", NotRcsFileText},
        {"a control character in a name", gnu + "\n\ta\x01nn:1.3;\n", NotRcsFileText},
        {"a lock on a long revision",
         "head\t1.3;\naccess;\nsymbols\n\tdeep:" + deep + ";\nlocks\n\tann:" + deep + "; strict;\n",
         "ann:" + deep + "; strict"},
    };
    for (const Case& c : cases) {
        // True says that the header is complete, so a text that breaks off gets its verdict here
        // instead of a request for more.
        EXPECT_EQ(LockTextFromHeader(c.header, true), std::optional<std::string>(c.text)) << c.what;
    }
    // Bytes that may go on are not judged yet.
    EXPECT_EQ(LockTextFromHeader(gnu + "\n\tann:1.3; strict;", false), std::nullopt);
    // "acc" may still grow into "access", so no verdict is possible.
    EXPECT_EQ(LockTextFromHeader("head\t1.3;\nacc", false), std::nullopt);
    // These bytes cannot begin an RCS header whatever follows, so the answer comes at once,
    // without reading on.
    EXPECT_EQ(LockTextFromHeader("PK\x03\x04", false), std::optional<std::string>(NotRcsFileText));
}

// The home directory of the test drives is what the program sees as the root of C:, where it
// writes the list.
std::string LockListFile(const World& world) { return world.read(world.drives.home() + "/_VERDEX.LOC"); }

int OpenLockList(Ui& ui, std::function<void(Dialog&)> handler) {
    return OpenOperation(ui, "LockList", LOCKLISTDLGPROC, std::move(handler));
}

// OK shows the list in the viewer and removes the file once it has closed.
TEST(LockList, OneLinePerSelectedFileShownInTheViewer) {
    World world;
    world.project("tools");
    world.rcsFile("main.c", BaseTime, RcsFileText(1));
    world.rcsFile("a", BaseTime, RcsFileText(2, "\n\tann:1.2"));
    world.rcsFile("twelve_chars", BaseTime, RcsFileText(3, "\n\tbob:1.1\n\tann:1.3"));
    world.rcsFile("thirteen_char", BaseTime, "head     1.1;\nbranch   ;\naccess   ;\nsymbols  ;\nlocks    ann:1.1;\n");
    world.rcsFile("other.c");
    const std::string listFile = world.drives.home() + "/_VERDEX.LOC";
    Ui ui;
    int result = OpenLockList(ui, [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Display user locks");
        EXPECT_FALSE(d.enabled(IDOK));
        d.click(SelectAllButton);
        // A double click in the selected list takes the file out again, so other.c must have no
        // line in the viewer.
        d.doubleClick(SelectedList, "other.c");
        EXPECT_TRUE(d.enabled(IDOK));
        ui.onDialog(ViewerTemplate, [&](Dialog& viewer) {
            EXPECT_EQ(viewer.caption(), "User Lock List");
            // Names are set flush right in twelve columns: "a" gets eleven blanks, twelve_chars
            // none. A longer name is not cut, it only pushes its colon one column to the right.
            EXPECT_EQ(viewer.text(ViewerTextId),
                      "           a: ann:1.2; strict\r\n"
                      "      main.c: [unlocked]\r\n"
                      "thirteen_char: ann:1.1\r\n"
                      "twelve_chars: bob:1.1 ann:1.3; strict\r\n");
            // The first line is 31 characters: 12 for the name, 2 for the colon and blank, 15 for
            // the locks and 2 for the line end. The file has to be read here, as it is gone once
            // the viewer has closed.
            EXPECT_EQ(world.read(listFile).substr(0, 31), "           a: ann:1.2; strict\r\n");
            EXPECT_FALSE(IsWindowEnabled(d.hwnd())) << "the dialog waits for the viewer";
            viewer.click(IDHELP);
            EXPECT_EQ(HelpViewerTopicTitle(), "Lock list");
            // The help window is closed before the viewer, so that it does not outlive this test.
            WinHelp(0, HelpFileName, HELP_QUIT, 0);
            viewer.click(IDOK);
        });
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_FALSE(world.exists(listFile));
}

TEST(LockList, AFileThatCannotBeOpenedEndsTheList) {
    World world;
    world.project("tools");
    for (const char* name : {"a.c", "b.c", "c.c"}) world.rcsFile(name, BaseTime, RcsFileText(1));
    Ui ui;
    OpenLockList(ui, [&](Dialog& d) {
        d.click(SelectAllButton);
        // Removed only after it was selected, so the list still holds its name and the failure
        // comes when the file is opened.
        std::filesystem::remove(world.rcsPath("b.c"));
        DosFlushDirectoryCache();
        ui.onMessage("Cannot open C:\\tools\\rcs\\b.c");
        ui.onDialog(ViewerTemplate, [](Dialog& viewer) {
            // The lines written before the failure are still shown. c.c gets none although it
            // could be read, because the list ends at b.c.
            EXPECT_EQ(viewer.text(ViewerTextId), "         a.c: [unlocked]\r\n");
            viewer.click(IDOK);
        });
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONHAND);
    EXPECT_EQ(ui.messages()[0].owner, HWND(0));
}

// Whatever else stands in the RCS directory gets a line of its own, and
// nothing blocks or reads a whole large file.
TEST(LockList, FilesOfOtherKindsEachGetALine) {
    World world;
    world.project("tools");
    // The length is given because the first byte is a null, at which a plain literal would end and
    // leave the file empty.
    world.rcsFile("binary", BaseTime, std::string("\0\x01\x02\xff", 4));
    world.rcsFile("empty", BaseTime, "");
    world.rcsFile("long", BaseTime, std::string(1 << 20, 'x'));
    // Begins like a true header and then goes on for a megabyte of blanks, so its first bytes
    // alone cannot rule it out, as they do for the file "long".
    world.rcsFile("head.c", BaseTime, "head 1.1;" + std::string(1 << 20, ' '));
    world.rcsFile("gone.c", BaseTime, RcsFileText(1));
    world.rcsFile("late.c", BaseTime, RcsFileText(1));
    world.rcsFile("z.c", BaseTime, RcsFileText(1));
    // Opening a FIFO for reading waits until somebody writes to it, so a program that opened it
    // like a file would hang here.
    ASSERT_EQ(mkfifo(world.rcsPath("fifo").c_str(), 0644), 0);
    DosFlushDirectoryCache();
    Ui ui;
    OpenLockList(ui, [&](Dialog& d) {
        d.click(SelectAllButton);
        // Listed as what it is, and never offered.
        EXPECT_EQ(d.items(AvailableList), Items{"fifo [not a regular file]"});
        // Eight entries were made, and all but the FIFO can be selected.
        EXPECT_EQ(d.items(SelectedList).size(), 7u);
        // A directory and a FIFO in the place of listed files.
        std::filesystem::remove(world.rcsPath("gone.c"));
        // Swapped after the selection: the kind of each file has to be looked at again when its
        // line is written, not taken from the listing.
        std::filesystem::create_directory(world.rcsPath("gone.c"));
        std::filesystem::remove(world.rcsPath("late.c"));
        ASSERT_EQ(mkfifo(world.rcsPath("late.c").c_str(), 0644), 0);
        DosFlushDirectoryCache();
        // Called directly instead of through OK, which would show the list and then remove the
        // file that is compared below. It needs the selected list, so it comes before Cancel
        // closes the dialog.
        WriteLockList(d.item(SelectedList), CurrentRcsDir, CurrentWorkDir);
        d.click(IDCANCEL);
    });
    EXPECT_EQ(LockListFile(world),
              "      binary: [not an RCS file]\r\n"
              "       empty: [not an RCS file]\r\n"
              "      gone.c: [not a regular file]\r\n"
              "      head.c: [not an RCS file]\r\n"
              "      late.c: [not a regular file]\r\n"
              "        long: [not an RCS file]\r\n"
              "         z.c: [unlocked]\r\n");
    EXPECT_TRUE(ui.messages().empty());
}

// A list that cannot be written is not shown: what stands under its name
// is not this list.
TEST(LockList, ALockListFileThatCannotBeCreatedIsReportedAndNotShown) {
    World world;
    world.project("tools").rcsFile("a.c", BaseTime, RcsFileText(1));
    world.drives.write("_VERDEX.LOC", "an old list\n");
    // The old list can then be neither overwritten nor replaced by the new one, and its text must
    // be the same at the end.
    SetWritable(world.drives.home() + "/_VERDEX.LOC", false);
    DosFlushDirectoryCache();
    Ui ui;
    int result = OpenLockList(ui, [&](Dialog& d) {
        d.click(SelectAllButton);
        // No handler for the viewer is set up, as only this message may appear. The dialog still
        // closes with 1, as after a list that was shown.
        ui.onMessage("Cannot open C:\\_VERDEX.LOC");
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(world.read(world.drives.home() + "/_VERDEX.LOC"), "an old list\n");
}

}  // namespace
