// Rename: the OK rule on every keystroke, the RCS file and its working
// file under their new name, and renames that must not happen.
#include <filesystem>

#include <gtest/gtest.h>

#include "file_fixtures.h"
#include "operations/checkout.h"
#include "operations/rename.h"
#include "settings/settings_file.h"

namespace {

// Runs the Rename dialog on small projects and then looks at the files on the host. The handler
// plays the user while the dialog is open, and OpenRename returns when the dialog has closed, so
// checks after it see the finished renames. A message box or a second dialog is announced inside
// the handler, before the click that raises it. The RCS file and the working file are renamed
// separately, and several tests make one of the two fail to see what becomes of the other.
int OpenRename(Ui& ui, std::function<void(Dialog&)> handler) {
    return OpenOperation(ui, "Rename", RENAMEDLGPROC, std::move(handler));
}

TEST(Rename, OkWantsASelectionAndAPlainNewName) {
    World world;
    world.project("tools").rcsFile("a.c").rcsFile("Big.C");
    Ui ui;
    OpenRename(ui, [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Rename an RCS file");
        EXPECT_TRUE(d.checked(RenameWorkingFileBox));
        d.type(NewNameField, "new.c");
        EXPECT_FALSE(d.enabled(IDOK)) << "no file picked";
        d.select(AvailableList, "a.c");
        struct Case {
            const char* typed;
            bool ok;
        };
        // The first word typed is the new name: "new.c more" passes as new.c, while "a.c x.c"
        // fails because a.c is the selected file itself. Names are compared without regard to
        // case, so big.c collides with the listed Big.C.
        const Case cases[] = {
            {"new.c", true},   {"", false},        {"   ", false},      {"c:new.c", false},
            {"sub\\new.c", false}, {"\\new.c", false}, {"*.c", false}, {"new?.c", false},
            {"a.c", false},    {"A.C", false},     {"big.c", false},    {"new.c more", true},
            {"  b.c", true},   {"a.c x.c", false}, {"x<y", false},
        };
        for (const Case& c : cases) {
            d.clear(NewNameField);
            d.type(NewNameField, c.typed);
            EXPECT_EQ(d.enabled(IDOK), c.ok) << '"' << c.typed << '"';
        }
        d.click(IDCANCEL);
    });
}

TEST(Rename, TheRcsFileTurnsReadOnlyAndTheWorkingFileKeepsItsState) {
    for (bool withWorkingFile : {true, false}) {
        for (bool workReadOnly : {false, true}) {
            SCOPED_TRACE(std::string(withWorkingFile ? "with" : "without") + " working file, " +
                         (workReadOnly ? "read-only" : "writable"));
            World world;
            world.project("tools").rcsFile("a.c", BaseTime, "rcs a").workFile("a.c", BaseTime, "work a");
            SetWritable(world.workPath("a.c"), !workReadOnly);  // the RCS file stays writable
            Ui ui;
            int result = OpenRename(ui, [&](Dialog& d) {
                d.select(AvailableList, "a.c");
                if (!withWorkingFile) d.click(RenameWorkingFileBox);
                // The leading blank and the second word are dropped and the case is kept, which
                // leaves New.c.
                d.type(NewNameField, " New.c  x");
                d.click(IDOK);
            });
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(ui.messages().empty());
            EXPECT_FALSE(world.exists(world.rcsPath("a.c")));
            EXPECT_EQ(world.read(world.rcsPath("New.c")), "rcs a");
            // It was writable before, so the rename itself must have made it read-only.
            EXPECT_FALSE(IsWritable(world.rcsPath("New.c")));
            const std::string work = world.workPath(withWorkingFile ? "New.c" : "a.c");
            EXPECT_EQ(world.read(work), "work a");
            EXPECT_EQ(IsWritable(work), !workReadOnly);
            // The old working name survives exactly when the box was cleared.
            EXPECT_EQ(world.exists(world.workPath("a.c")), !withWorkingFile);
        }
    }
}

// A rename never replaces a file: a working file of the new name keeps its
// contents, and the other rename goes ahead.
TEST(Rename, AnExistingWorkingFileOfTheNewNameKeepsItsContents) {
    World world;
    world.project("tools").inStep("a.c").workFile("b.c", BaseTime, "mine");
    Ui ui;
    OpenRename(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        // B.C is the existing b.c in another case. No RCS file has that name, so OK is enabled and
        // the clash shows up only when the working file is renamed.
        d.type(NewNameField, "B.C");
        ui.onMessage("Cannot rename C:\\tools\\work\\a.c to B.C.");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(ui.messages().at(0).type & MB_ICONMASK, MB_ICONHAND);
    EXPECT_EQ(world.read(world.workPath("b.c")), "mine");
    EXPECT_EQ(world.read(world.workPath("a.c")), "work\n");
    // The host tells the two cases apart, so this would catch a second file made next to b.c.
    EXPECT_FALSE(world.exists(world.workPath("B.C")));
    EXPECT_TRUE(world.exists(world.rcsPath("B.C")));
}

TEST(Rename, AWriteProtectedDirectoryKeepsEverythingAsItWas) {
    World world;
    world.project("tools").inStep("a.c");
    // A successful rename turns the RCS file read-only. Starting from a writable one shows that a
    // failed rename leaves the mode alone too.
    SetWritable(world.rcsPath("a.c"), true);
    // Renaming needs write permission on the directory, not on the file, so protecting the
    // directory is what makes it fail. Root may ignore such protection, and the test is then
    // skipped.
    WriteProtected rcsDir(world.rcsPath(""));
    if (!rcsDir.ok()) GTEST_SKIP() << "no write protection for directories here";
    Ui ui;
    OpenRename(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        d.type(NewNameField, "b.c");
        ui.onMessage("Cannot rename C:\\tools\\rcs\\a.c to b.c.");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_TRUE(world.exists(world.rcsPath("a.c")));
    EXPECT_TRUE(IsWritable(world.rcsPath("a.c")));
    // Each rename is made whether or not the other succeeded.
    EXPECT_TRUE(world.exists(world.workPath("b.c")));
}

TEST(Rename, TheProjectDialogChecksTheBoxAgainAndKeepsTheNewName) {
    World world;
    world.project("beta").rcsFile("x.c");
    // Created last, alpha is the current project when the dialog opens, so a.c is in the list at
    // first.
    world.project("alpha").rcsFile("a.c");
    Ui ui;
    OpenRename(ui, [&](Dialog& d) {
        d.click(RenameWorkingFileBox);
        EXPECT_FALSE(d.checked(RenameWorkingFileBox));
        d.type(NewNameField, "n.c");
        // A double click does nothing here.
        d.doubleClick(AvailableList, "a.c");
        EXPECT_TRUE(d.isOpen());
        // The project dialog runs inside the click on the button, so its script has to be in place
        // before that.
        ui.onDialog("PrefProject", [](Dialog& p) {
            p.select(117, "beta");
            p.click(IDOK);
        });
        d.click(ProjectButton);
        EXPECT_TRUE(d.checked(RenameWorkingFileBox));
        // The list now comes from beta, while the name typed for alpha's file is still in its
        // field.
        EXPECT_EQ(d.items(AvailableList), Items{"x.c"});
        EXPECT_EQ(d.text(NewNameField), "n.c");
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(world.exists(world.rcsPath("a.c")));
}

// With GNU RCS: the renamed file checks out under its new name.
TEST(Rename, TheRenamedFileChecksOut) {
    World world;
    // The working file holds the text of the newest revision, 1.2.
    world.project("tools").rcsFile("old.c", BaseTime, RcsFileText(2)).workFile("old.c", BaseTime, "line 2\n");
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenRename(ui, [](Dialog& d) {
        d.select(AvailableList, "old.c");
        d.type(NewNameField, "fresh.c");
        d.click(IDOK);
    });
    EXPECT_EQ(world.read(world.workPath("fresh.c")), "line 2\n");
    OpenCheckOut(ui, [](Dialog& d) {
        d.doubleClick(AvailableList, "fresh.c");
        d.click(ForceCheckOutBox);
        d.type(RevisionField, "1.1");
        d.click(IDOK);
    });
    EXPECT_EQ(world.read(world.workPath("fresh.c")), "line 1\n");
    EXPECT_FALSE(world.exists(world.workPath("old.c")));
    EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
