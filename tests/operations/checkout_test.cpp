/*
 * Drives the check-out dialog through scripted handlers and compares its lists, buttons, messages
 * and command lines with what the files on a simulated DOS drive call for. Each test builds a
 * World with RCS and working files at chosen times, sets the global Settings, then opens the
 * dialog, whose opening already sorts the files into selected and available. Settings and expected
 * messages must therefore be in place before OpenCheckOut. Changes made straight on the host file
 * system need DosFlushDirectoryCache before the dialog code looks again.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/checkout.h"
#include "services/controls.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/world.h"

namespace {

// A file is suggested when its working file is missing or older than the RCS file by at least one
// DOS time step of two seconds. At BaseTime - 2 older.c qualifies, while step.c, only one second
// behind, counts as equal.
TEST(CheckOut, SuggestsMissingAndOlderWorkingFiles) {
    World world;
    world.project("tools", SpecInclude, "*.h");  // the filter plays no part here
    world.rcsFile("missing.c");
    world.rcsFile("older.c").workFile("older.c", BaseTime - 2);
    world.rcsFile("same.c").workFile("same.c");
    world.rcsFile("newer.c").workFile("newer.c", BaseTime + 2);
    world.rcsFile("step.c", BaseTime + 1).workFile("step.c");  // same DOS time step
    // The names differ in case alone and still pair up, so the older CASE.C makes the file a
    // suggestion. The list shows it in lower case.
    world.rcsFile("Case.c").workFile("CASE.C", BaseTime - 2);
    Ui ui;
    OpenCheckOut(ui, [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Check out RCS files");
        EXPECT_EQ(d.items(SelectedList), (Items{"case.c", "missing.c", "older.c"}));
        EXPECT_EQ(d.items(AvailableList), (Items{"newer.c", "same.c", "step.c"}));
        EXPECT_TRUE(d.enabled(IDOK));
        // Suggest again returns manual choices first.
        d.doubleClick(AvailableList, "same.c");
        d.doubleClick(SelectedList, "missing.c");
        d.click(SuggestButton);
        EXPECT_EQ(d.items(SelectedList), (Items{"case.c", "missing.c", "older.c"}));
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.messages().empty());
}

TEST(CheckOut, NothingToCheckOutIsSaidOnlyWhenAskedFor) {
    for (int confirm : {1, 0}) {
        SCOPED_TRACE(confirm);
        World world;
        world.project("tools").inStep("a.c");
        Settings.ConfirmEmptySuggest = static_cast<std::int16_t>(confirm);
        Ui ui;
        // The suggestion runs while the dialog opens, so the expected message has to be scripted
        // before OpenCheckOut.
        if (confirm) ui.onMessage("No files need to be checked out.");
        OpenCheckOut(ui, [](Dialog& d) {
            EXPECT_EQ(d.items(SelectedList), Items{});
            EXPECT_FALSE(d.enabled(IDOK));
            d.click(IDCANCEL);
        });
        EXPECT_TRUE(ui.scriptDone());
        // This must be an ASSERT, because the check below indexes the first message.
        ASSERT_EQ(ui.messages().size(), confirm ? 1u : 0u);
        if (confirm) {
            EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONASTERISK);
        }
    }
}

TEST(CheckOut, LockDefaultsFromTheSettings) {
    World world;
    world.project("tools").rcsFile("a.c");
    // The box takes its state from the setting at each opening. With lock 0 it starts clear and
    // one click sets it; with lock 1 the same click clears it.
    for (int lock : {0, 1}) {
        Settings.DefLockCheckout = static_cast<std::int16_t>(lock);
        Ui ui;
        OpenCheckOut(ui, [&](Dialog& d) {
            EXPECT_EQ(d.checked(LockBox), lock == 1);
            EXPECT_FALSE(d.checked(ForceCheckOutBox));
            d.click(LockBox);
            EXPECT_EQ(d.checked(LockBox), lock == 0);
            d.click(IDCANCEL);
        });
    }
}

// The lock option comes before the revision, and an empty revision drops -r altogether instead of
// leaving a bare option. The list file co.fil is named in every case.
TEST(CheckOut, CommandLines) {
    struct Case {
        bool lock;
        const char* revision;
        const char* line;
    };
    const Case cases[] = {
        {true, "1.4", "harbel.pif con: con: co -Fco.fil -l -r1.4"},
        {false, "1.4", "harbel.pif con: con: co -Fco.fil -r1.4"},
        {true, "", "harbel.pif con: con: co -Fco.fil -l"},
        {false, "", "harbel.pif con: con: co -Fco.fil"},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckOutCommandLine(c.lock, c.revision), c.line);
}

TEST(CheckOut, DeleteWorkingCopiesTakesExactlyTheListedOnes) {
    World world;
    world.project("tools");
    world.inStep("a.c").inStep("ro.c").inStep("keep.c").inStep("orphan.c").rcsFile("nowork.c");
    // Taking away write permission shows that a read-only working file is deleted like any other.
    std::filesystem::permissions(world.workPath("ro.c"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read);
    Settings.ConfirmDel = 1;  // never asked
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenCheckOut(ui, [&](Dialog& d) {
        // Opening has already suggested nowork.c, which has no working file. Reset puts it back
        // among the available files, so that all four names can be picked from the same list.
        d.click(ResetButton);
        for (const char* name : {"a.c", "ro.c", "orphan.c", "nowork.c"})
            d.doubleClick(AvailableList, name);
        // The RCS file vanishes after the listing: its working file must stay.
        std::filesystem::remove(world.rcsPath("orphan.c"));
        DosFlushDirectoryCache();
        // Called directly, so the deletion is tested without running a check-out that could create
        // the files again.
        DeleteWorkingCopies(d.item(SelectedList), "C:\\tools\\work", "C:\\tools\\rcs");
        d.click(IDCANCEL);
    });
    EXPECT_FALSE(world.exists(world.workPath("a.c")));
    EXPECT_FALSE(world.exists(world.workPath("ro.c")));
    EXPECT_TRUE(world.exists(world.workPath("keep.c")));
    EXPECT_TRUE(world.exists(world.workPath("orphan.c")));
    EXPECT_TRUE(ui.messages().empty());
}

TEST(CheckOut, UnwritableListFileKeepsTheDialogOpenAndDeletesNothing) {
    World world;
    world.project("tools").inStep("a.c");
    // A directory of the list file's name makes creating co.fil fail, whatever the user's
    // permissions are.
    std::filesystem::create_directory(world.workPath("co.fil"));
    DosFlushDirectoryCache();
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    int result = OpenCheckOut(ui, [&](Dialog& d) {
        d.doubleClick(AvailableList, "a.c");
        // Force check out is on so that a deletion could happen at all; a.c surviving then shows
        // that the list file is written before working files are removed.
        d.click(ForceCheckOutBox);
        ui.onMessage("Cannot create file co.fil");
        d.click(IDOK);
        EXPECT_TRUE(d.isOpen());
        d.click(IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(world.exists(world.workPath("a.c")));
    EXPECT_TRUE(ui.scriptDone());
}

}  // namespace

namespace {

// Where the RCS directory is the working directory (here by another
// spelling), a bare-named file is a working file: it is not listed, and
// Force check out never takes it out of the way, even when named.
TEST(CheckOut, ForceNeverDeletesAFileThatIsItsOwnRcsFile) {
    World world;
    world.drives.write("same/a.c", "only copy\n");
    DosFlushDirectoryCache();
    // Both paths lead to one directory and differ only in case, so comparing them as plain strings
    // would not reveal it.
    AddProjectRecord("same", "C:\\same", "C:\\SAME", SpecIgnored, "");
    CurrentProject = "same";
    CurrentWorkDir = "C:\\same";
    CurrentRcsDir = "C:\\SAME";
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenCheckOut(ui, [&](Dialog& d) {
        EXPECT_EQ(d.items(AvailableList), Items{});
        // The dialog does not list the file, so its name is put into the selected list by hand to
        // reach the check inside the deletion itself.
        AddListItem(d.item(SelectedList), "a.c");
        DeleteWorkingCopies(d.item(SelectedList), CurrentWorkDir, CurrentRcsDir);
        d.click(IDCANCEL);
    });
    EXPECT_EQ(world.read(world.drives.home() + "/same/a.c"), "only copy\n");
}

// RCS twins each have their own working file: File.c, whose working file is
// missing, is suggested; file.c, in step with its own, is not.
TEST(CheckOut, CaseTwinsAreSuggestedEachByItsOwnWorkingFile) {
    World world;
    world.project("tools").inStep("file.c").rcsFile("File.c").inStep("other.c");
    world.rcsFile("Main.c").workFile("main.c", BaseTime - 2);  // no twin: either case will do
    Ui ui;
    OpenCheckOut(ui, [](Dialog& d) {
        // File.c keeps its capital because in lower case it could not be told from its twin,
        // whereas Main.c has none and is shown as main.c.
        EXPECT_EQ(d.items(SelectedList), (Items{"File.c", "main.c"}));
        EXPECT_EQ(d.items(AvailableList), (Items{"file.c", "other.c"}));
        d.click(SuggestButton);  // a later pass, on the names listed at opening
        EXPECT_EQ(d.items(SelectedList), (Items{"File.c", "main.c"}));
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
