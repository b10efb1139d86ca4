// Lock or unlock, on real RCS files through the runner.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/lock.h"
#include "operations/lock_list.h"
#include "runner/file_operations.h"
#include "preferences/project_dialog.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"
#include "viewer/text_viewer.h"

namespace {

// Drives the Lock dialog with scripted handlers and checks what rcs leaves in the lock line of
// each RCS file. OpenLock hands a handler to OpenOperation and passes back the dialog's result,
// which is 0 after Cancel and 1 after a completed OK. A handler must announce a nested dialog or
// message box before the click that raises it, because the box runs inside that click. The last
// test is one chain: its unlock step needs the locks set by the steps before it.
int OpenLock(Ui& ui, std::function<void(Dialog&)> handler) {
    return OpenOperation(ui, "Lock", LOCKSDLGPROC, std::move(handler));
}

TEST(Lock, CommandLines) {
    struct Case {
        bool lock;
        const char* revision;
        const char* line;
    };
    // The revision is glued to -l or -u, and an empty one leaves the bare option. In the last case
    // the revision is a"b, so the whole option goes in quotes and the inner quote gets a
    // backslash.
    const Case cases[] = {
        {false, "", "harbel.pif con: con: rcs -Frcs.fil -u"},
        {true, "", "harbel.pif con: con: rcs -Frcs.fil -l"},
        {true, "1.3", "harbel.pif con: con: rcs -Frcs.fil -l1.3"},
        {false, "1.2.1.1", "harbel.pif con: con: rcs -Frcs.fil -u1.2.1.1"},
        {true, "a\"b", "harbel.pif con: con: rcs -Frcs.fil \"-la\\\"b\""},
    };
    for (const Case& c : cases) EXPECT_EQ(LockCommandLine(c.lock, c.revision), c.line) << c.revision;
}

TEST(Lock, OpensOnUnlockAndStartsOverAfterTheProjectDialog) {
    World world;
    world.project("beta").rcsFile("x.c", BaseTime, RcsFileText(1));
    world.project("alpha").rcsFile("a.c", BaseTime, RcsFileText(1)).rcsFile("b.c", BaseTime, RcsFileText(1));
    Ui ui;
    int result = OpenLock(ui, [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Lock or unlock RCS files");
        EXPECT_TRUE(d.checked(UnlockRadio));
        EXPECT_FALSE(d.checked(LockRadio));
        EXPECT_FALSE(d.enabled(IDOK));
        d.click(LockRadio);
        EXPECT_TRUE(d.checked(LockRadio));
        EXPECT_FALSE(d.checked(UnlockRadio));
        d.doubleClick(AvailableList, "b.c");
        EXPECT_TRUE(d.enabled(IDOK));
        d.type(RevisionField, "1.1");
        ui.onDialog("PrefProject", [](Dialog& p) {
            p.select(PrefProjectControls::ProjectCombo, "beta");
            p.click(IDOK);
        });
        d.click(ProjectButton);
        // The new project brings its own list, an empty selection, Unlock and a disabled OK; only
        // the typed revision survives the change.
        EXPECT_EQ(d.items(AvailableList), Items{"x.c"});
        EXPECT_EQ(d.items(SelectedList), Items{});
        EXPECT_TRUE(d.checked(UnlockRadio));
        EXPECT_FALSE(d.checked(LockRadio));
        EXPECT_EQ(d.text(RevisionField), "1.1");
        EXPECT_FALSE(d.enabled(IDOK));
        d.click(IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ui.scriptDone());
}

TEST(Lock, AListFileThatCannotBeCreatedKeepsTheDialogOpen) {
    World world;
    world.project("tools").rcsFile("a.c", BaseTime, RcsFileText(1));
    // A directory already holding the name rcs.fil makes creating the list file fail.
    std::filesystem::create_directory(world.workPath("rcs.fil"));
    DosFlushDirectoryCache();
    Ui ui;
    OpenLock(ui, [&](Dialog& d) {
        d.doubleClick(AvailableList, "a.c");
        ui.onMessage("Cannot create file rcs.fil");
        d.click(IDOK);
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(d.items(SelectedList), Items{"a.c"});
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    // The lock line is unchanged, so rcs did not lock the file behind the message.
    EXPECT_EQ(LockTextFromHeader(world.read(world.rcsPath("a.c")), true), UnlockedText);
}

// rcs -l and -u through the runner: the default revision, a revision
// glued to the option, a revision field of blanks.
TEST(Lock, LocksAndUnlocksSeveralFilesWithRcs) {
    World world;
    world.project("tools");
    world.rcsFile("a.c", BaseTime, RcsFileText(2)).rcsFile("b.c", BaseTime, RcsFileText(2));
    world.rcsFile("c.c", BaseTime, RcsFileText(2));
    // RCS takes the name of the lock's owner from these variables, which makes the expected
    // "tester:" independent of the account running the test.
    setenv("LOGNAME", "tester", 1);
    setenv("USER", "tester", 1);
    // The rcs program changes the files from outside, so the directory cache is flushed before
    // each reading. The result is dereferenced unchecked and so needs a readable RCS file.
    auto locks = [&](const char* name) {
        DosFlushDirectoryCache();
        return *ReadLockLine(std::string("C:\\tools\\rcs\\") + name);
    };
    Ui ui;
    int result = OpenLock(ui, [](Dialog& d) {
        d.doubleClick(AvailableList, "a.c");
        d.doubleClick(AvailableList, "b.c");
        d.click(LockRadio);
        // Blanks count as no revision: with two revisions in the file, the lock lands on the
        // latest, 1.2.
        d.type(RevisionField, "   ");
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(locks("a.c"), "tester:1.2; strict");
    EXPECT_EQ(locks("b.c"), "tester:1.2; strict");
    EXPECT_EQ(locks("c.c"), UnlockedText);
    EXPECT_FALSE(world.exists(world.workPath("rcs.fil")));
    // The user lock list shows them.
    OpenOperation(ui, "LockList", LOCKLISTDLGPROC, [&](Dialog& d) {
        d.click(SelectAllButton);
        ui.onDialog(ViewerTemplate, [](Dialog& viewer) {
            // Names are right-aligned in 12 columns, so a.c gets 9 blanks in front.
            EXPECT_EQ(viewer.text(ViewerTextId),
                      "         a.c: tester:1.2; strict\r\n"
                      "         b.c: tester:1.2; strict\r\n"
                      "         c.c: [unlocked]\r\n");
            viewer.click(IDOK);
        });
        d.click(IDOK);
    });

    OpenLock(ui, [](Dialog& d) {
        d.doubleClick(AvailableList, "c.c");
        d.click(LockRadio);
        // Only the first word counts. The lock lands on 1.1, not on the default 1.2, which shows
        // that the field was used.
        d.type(RevisionField, " 1.1 more");
        d.click(IDOK);
    });
    EXPECT_EQ(locks("c.c"), "tester:1.1; strict");

    // Unlock is what OK does without touching the radio pair.
    OpenLock(ui, [](Dialog& d) {
        d.click(SelectAllButton);
        // The double-click takes c.c back out of the selection, so its lock must outlive the run
        // that unlocks the other two.
        d.doubleClick(SelectedList, "c.c");
        d.click(IDOK);
    });
    EXPECT_EQ(locks("a.c"), UnlockedText);
    EXPECT_EQ(locks("b.c"), UnlockedText);
    EXPECT_EQ(locks("c.c"), "tester:1.1; strict");
    EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
