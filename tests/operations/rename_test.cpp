// Rename: the OK rule on every keystroke, the RCS file and its working
// file under their new name, and renames that must not happen.
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/checkout.h"
#include "operations/rename.h"
#include "preferences/project_dialog.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"

namespace {

// Runs the dialog to its end with the handler driving it. The result tells how it closed: the
// tests below get 1 after a rename that went through and 0 after Cancel.
int OpenRename(Ui& ui, std::function<void(Dialog&)> handler) {
    return OpenOperation(ui, "Rename", RENAMEDLGPROC, std::move(handler));
}

// The project holds a.c and Big.C and no working files, so a name is refused here either for its
// form or for meeting a listed RCS file.
TEST(Rename, OkWantsASelectionAndAPlainNewName) {
    World world;
    world.project("tools").rcsFile("a.c").rcsFile("Big.C");
    Ui ui;
    OpenRename(ui, [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Rename an RCS file");
        EXPECT_TRUE(d.checked(RenameWorkingFileBox));
        // Typed before a file is selected, so that the missing selection is the one thing that
        // keeps OK disabled.
        d.type(NewNameField, "new.c");
        EXPECT_FALSE(d.enabled(IDOK)) << "no file picked";
        d.select(AvailableList, "a.c");
        struct Case {
            const char* typed;
            bool ok;
        };
        // Leading blanks are skipped and only the first word counts: "new.c more" passes as new.c,
        // while "a.c x.c" fails because its first word is the file's present name. Names are
        // compared without regard to case, so "A.C" meets a.c and "big.c" meets Big.C.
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

// Four runs: the box on or off, with the working file writable or read-only. The RCS file ends
// read-only in each of them, while the working file's state must come through unchanged.
TEST(Rename, TheRcsFileTurnsReadOnlyAndTheWorkingFileKeepsItsState) {
    for (bool withWorkingFile : {true, false}) {
        for (bool workReadOnly : {false, true}) {
            SCOPED_TRACE(std::string(withWorkingFile ? "with" : "without") + " working file, " +
                         (workReadOnly ? "read-only" : "writable"));
            World world;
            world.project("tools").rcsFile("a.c", BaseTime, "rcs a").workFile("a.c", BaseTime, "work a");
            // Leaving the RCS file writable matters for the check after the rename: had it begun
            // read-only, finding it read-only would prove nothing.
            SetWritable(world.workPath("a.c"), !workReadOnly);  // the RCS file stays writable
            Ui ui;
            int result = OpenRename(ui, [&](Dialog& d) {
                d.select(AvailableList, "a.c");
                if (!withWorkingFile) d.click(RenameWorkingFileBox);
                // The leading blank and the second word are dropped, and the capital stays: the
                // file on disk becomes New.c.
                d.type(NewNameField, " New.c  x");
                d.click(IDOK);
            });
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(ui.messages().empty());
            EXPECT_FALSE(world.exists(world.rcsPath("a.c")));
            EXPECT_EQ(world.read(world.rcsPath("New.c")), "rcs a");
            EXPECT_FALSE(IsWritable(world.rcsPath("New.c")));
            // With the box cleared the pair splits: the RCS file is New.c and its working file is
            // still a.c.
            const std::string work = world.workPath(withWorkingFile ? "New.c" : "a.c");
            EXPECT_EQ(world.read(work), "work a");
            EXPECT_EQ(IsWritable(work), !workReadOnly);
            EXPECT_EQ(world.exists(world.workPath("a.c")), !withWorkingFile);
        }
    }
}

// Both new names are looked at before either file moves: an entry that
// the list does not show, or a working file of the new name, stops the
// whole rename, and the dialog stays open for another name.
TEST(Rename, ANewNameTakenOnDiskRenamesNothing) {
    namespace fs = std::filesystem;
    // Each case puts down b.c while the test types B.C, so the clash is found only if case is
    // ignored. The dangling link is an entry whose target does not exist, so a test that follows
    // links would take the name for free. The message names the file that cannot move: the working
    // file in the first case, the RCS file in the others.
    const struct {
        const char* what;
        std::function<void(World&)> take;
        const char* message;
    } cases[] = {
        {"a working file of that name, in other letters",
         [](World& w) { w.workFile("b.c", BaseTime, "mine"); },
         "Cannot rename C:\\tools\\work\\a.c to B.C: a file of that name exists."},
        {"a directory in the RCS directory",
         [](World& w) { fs::create_directory(w.rcsPath("b.c")); },
         "Cannot rename C:\\tools\\rcs\\a.c to B.C: a file of that name exists."},
        {"a dangling link in the RCS directory",
         [](World& w) { fs::create_symlink("gone", w.rcsPath("b.c")); },
         "Cannot rename C:\\tools\\rcs\\a.c to B.C: a file of that name exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.project("tools").inStep("a.c");
        c.take(world);
        // The directory and the link are made straight on the disk, so a directory listing read
        // earlier must not be used again.
        DosFlushDirectoryCache();
        Ui ui;
        int result = OpenRename(ui, [&](Dialog& d) {
            d.select(AvailableList, "a.c");
            d.type(NewNameField, "B.C");
            // Scripted before the click, because the message comes up while OK is still being
            // handled.
            ui.onMessage(c.message);
            d.click(IDOK);
            EXPECT_TRUE(d.isOpen());
            d.click(IDCANCEL);
        });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(ui.messages().at(0).type & MB_ICONMASK, MB_ICONHAND);
        EXPECT_EQ(world.read(world.rcsPath("a.c")), "rcs\n");
        EXPECT_EQ(world.read(world.workPath("a.c")), "work\n");
        // Looks for the name in the typed capitals; the b.c that the case put there is still on
        // disk.
        EXPECT_FALSE(world.exists(world.rcsPath("B.C")));
        EXPECT_FALSE(world.exists(world.workPath("B.C")));
    }
}

// A rename the file system refuses leaves the pair under its old name:
// the working file's is not made without the RCS file's, and the RCS
// file's is taken back when the working file's fails.
TEST(Rename, AWriteProtectedDirectoryKeepsThePairUnderItsOldName) {
    // The RCS file is renamed first. If its directory is protected, nothing has moved yet; if the
    // working directory is, the RCS file has already become b.c and must go back to a.c.
    for (bool rcsProtected : {true, false}) {
        SCOPED_TRACE(rcsProtected ? "RCS directory" : "working directory");
        World world;
        world.project("tools").inStep("a.c");
        // A rename turns the RCS file read-only, so starting from a writable one shows whether
        // taking the rename back also restores its state.
        SetWritable(world.rcsPath("a.c"), true);
        WriteProtected protect(rcsProtected ? world.rcsPath("") : world.workPath(""));
        // Permission bits do not stop root, for one. The skip leaves the whole test, not just this
        // turn of the loop.
        if (!protect.ok()) GTEST_SKIP() << "no write protection for directories here";
        Ui ui;
        OpenRename(ui, [&](Dialog& d) {
            d.select(AvailableList, "a.c");
            d.type(NewNameField, "b.c");
            ui.onMessage(rcsProtected ? "Cannot rename C:\\tools\\rcs\\a.c to b.c: its directory cannot be "
                                        "changed. Its working file C:\\tools\\work\\a.c keeps its name as well."
                                      : "Cannot rename C:\\tools\\work\\a.c to b.c: its directory cannot be "
                                        "changed. Its RCS file C:\\tools\\rcs\\a.c keeps its name as well.");
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.scriptDone());
        // One message speaks for both files; taking the RCS file's rename back adds no second one.
        EXPECT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(world.exists(world.rcsPath("a.c")));
        EXPECT_TRUE(IsWritable(world.rcsPath("a.c")));
        EXPECT_TRUE(world.exists(world.workPath("a.c")));
        EXPECT_FALSE(world.exists(world.rcsPath("b.c")));
        EXPECT_FALSE(world.exists(world.workPath("b.c")));
    }
}

// The dialog opens on alpha, the project set up last. Choosing beta must refill the list and check
// the box again, yet leave the typed name alone.
TEST(Rename, TheProjectDialogChecksTheBoxAgainAndKeepsTheNewName) {
    World world;
    world.project("beta").rcsFile("x.c");
    world.project("alpha").rcsFile("a.c");
    Ui ui;
    OpenRename(ui, [&](Dialog& d) {
        d.click(RenameWorkingFileBox);
        EXPECT_FALSE(d.checked(RenameWorkingFileBox));
        d.type(NewNameField, "n.c");
        // A double click does nothing here.
        d.doubleClick(AvailableList, "a.c");
        EXPECT_TRUE(d.isOpen());
        ui.onDialog("PrefProject", [](Dialog& p) {
            p.select(PrefProjectControls::ProjectCombo, "beta");
            p.click(IDOK);
        });
        d.click(ProjectButton);
        EXPECT_TRUE(d.checked(RenameWorkingFileBox));
        EXPECT_EQ(d.items(AvailableList), Items{"x.c"});
        EXPECT_EQ(d.text(NewNameField), "n.c");
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(world.exists(world.rcsPath("a.c")));
}

// With GNU RCS: the renamed file checks out under its new name.
TEST(Rename, TheRenamedFileChecksOut) {
    World world;
    // Both files bear the same time, so Check out does not suggest the pair, and fresh.c has to be
    // picked from the available list.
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
