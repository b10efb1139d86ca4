// Delete file: RCS files and their working files, with and without the
// questions, and what the file system refuses.
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/delete_file.h"
#include "preferences/project_dialog.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"

namespace {

// These tests drive the delete dialog as a user would and then look on disk to see which RCS files
// and working files are left. A test builds a World with its project first, sets
// Settings.ConfirmDel, and opens the dialog through this helper, whose handler plays the user's
// clicks. Message boxes are scripted with ui.onMessage before the click that raises them, because
// the click on OK does not return until the run is over. The checks after the dialog compare the
// files with the answers that were given.
int OpenDeleteFile(Ui& ui, std::function<void(Dialog&)> handler) {
    return OpenOperation(ui, "DeleteFile", DELETEFILEDLGPROC, std::move(handler));
}

TEST(DeleteFile, WithoutConfirmDelEverythingChosenGoesAtOnce) {
    for (bool withWorkingFiles : {true, false}) {
        SCOPED_TRACE(withWorkingFiles);
        World world;
        world.project("tools").inStep("a.c").inStep("b.c").inStep("keep.c");
        // One read-only file on each side: a.c's RCS file and b.c's working file. Neither
        // attribute may stop a deletion the user asked for, and with ConfirmDel off neither may
        // raise a question.
        SetWritable(world.rcsPath("a.c"), false);
        SetWritable(world.workPath("b.c"), false);
        Settings.ConfirmDel = 0;
        Ui ui;
        int result = OpenDeleteFile(ui, [&](Dialog& d) {
            EXPECT_EQ(d.caption(), "Delete RCS files");
            EXPECT_FALSE(d.checked(DeleteWorkingFilesBox));
            // A double click here only moves the file to the chosen ones; nothing is deleted until
            // OK.
            d.doubleClick(AvailableList, "a.c");
            d.doubleClick(AvailableList, "b.c");
            if (withWorkingFiles) d.click(DeleteWorkingFilesBox);
            d.click(IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(ui.messages().empty());
        for (const char* name : {"a.c", "b.c"}) {
            EXPECT_FALSE(world.exists(world.rcsPath(name))) << name;
            // The working copies follow the check box: gone when it was ticked, still there when
            // only the RCS files were to go.
            EXPECT_EQ(world.exists(world.workPath(name)), !withWorkingFiles) << name;
        }
        // keep.c was listed but not chosen, so both of its files must outlast the run.
        EXPECT_TRUE(world.exists(world.rcsPath("keep.c")));
        EXPECT_TRUE(world.exists(world.workPath("keep.c")));
    }
}

TEST(DeleteFile, QuestionsComeFromTheLastFileUpAndCancelEndsEverything) {
    World world;
    // Only d.c lacks a working file. Going from the last file up, the run asks once for d.c, twice
    // for c.c and twice for b.c, which makes five questions; a.c is not reached.
    world.project("tools").inStep("a.c").inStep("b.c").inStep("c.c").rcsFile("d.c");
    Settings.ConfirmDel = 1;
    Ui ui;
    int result = OpenDeleteFile(ui, [&](Dialog& d) {
        d.click(SelectAllButton);
        d.click(DeleteWorkingFilesBox);
        ui.onMessage("Delete RCS file d.c?", IDYES);  // no working file: no question
        ui.onMessage("Delete RCS file c.c?", IDNO);
        // No to the RCS file does not skip the file: its working file is still asked about, and
        // can go alone.
        ui.onMessage("Delete working file c.c?", IDYES);
        ui.onMessage("Delete RCS file b.c?", IDYES);
        ui.onMessage("Delete working file b.c?", IDCANCEL);
        d.click(IDOK);
    });
    // Cancel in a question ends the run, yet the dialog still closes with 1, as after a full run.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_EQ(ui.messages().size(), 5u);
    EXPECT_EQ(ui.messages()[0].caption, "Delete RCS file");
    // These questions carry a Cancel button, since Cancel is the one answer that ends the whole
    // run.
    EXPECT_EQ(ui.messages()[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(ui.messages()[2].caption, "Delete working file");
    EXPECT_FALSE(world.exists(world.rcsPath("d.c")));
    EXPECT_TRUE(world.exists(world.rcsPath("c.c")));
    EXPECT_FALSE(world.exists(world.workPath("c.c")));
    // b.c's RCS file went before Cancel was given for its working file. Cancel stops what is still
    // to come and brings nothing back.
    EXPECT_FALSE(world.exists(world.rcsPath("b.c")));
    EXPECT_TRUE(world.exists(world.workPath("b.c")));
    EXPECT_TRUE(world.exists(world.rcsPath("a.c")));
    EXPECT_TRUE(world.exists(world.workPath("a.c")));
}

TEST(DeleteFile, TheCheckBoxIsOffAtEveryOpening) {
    World world;
    world.project("beta").inStep("x.c");
    // alpha is set up last and is the project the dialog opens on, which is why a.c can be picked
    // below.
    world.project("alpha").inStep("a.c");
    Ui ui;
    OpenDeleteFile(ui, [&](Dialog& d) {
        d.click(DeleteWorkingFilesBox);
        EXPECT_TRUE(d.checked(DeleteWorkingFilesBox));
        d.doubleClick(AvailableList, "a.c");
        // The project dialog runs inside the click on ProjectButton, so its handler has to be in
        // place before that click.
        ui.onDialog("PrefProject", [](Dialog& p) {
            p.select(PrefProjectControls::ProjectCombo, "beta");
            p.click(IDOK);
        });
        d.click(ProjectButton);
        // A change of project clears the box along with the chosen files. Otherwise a tick meant
        // for alpha's files would apply to beta's.
        EXPECT_FALSE(d.checked(DeleteWorkingFilesBox));
        EXPECT_EQ(d.items(AvailableList), Items{"x.c"});
        EXPECT_EQ(d.items(SelectedList), Items{});
        // Ticked again before Cancel, so that a box remembered from one opening to the next would
        // show up in the second dialog.
        d.click(DeleteWorkingFilesBox);
        d.click(IDCANCEL);
    });
    OpenDeleteFile(ui, [](Dialog& d) {
        EXPECT_FALSE(d.checked(DeleteWorkingFilesBox));
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(world.exists(world.drives.home() + "/beta/rcs/x.c"));
}

// The working file is the one named exactly like the RCS file: a file that
// differs from it in case alone is another file and stays.
TEST(DeleteFile, OnlyTheWorkingFileOfExactlyThatNameGoes) {
    World world;
    // Neither MAKEFILE nor makefile equals Makefile letter for letter, so the RCS file counts as
    // having no working file.
    world.project("tools").rcsFile("Makefile").workFile("MAKEFILE").workFile("makefile");
    Settings.ConfirmDel = 1;
    Ui ui;
    OpenDeleteFile(ui, [&](Dialog& d) {
        // The list shows the name in lower case, while the question below has the name as it is on
        // disk. Taking the list's spelling for the working file would wrongly hit makefile.
        d.doubleClick(AvailableList, "makefile");
        d.click(DeleteWorkingFilesBox);
        // The only question scripted: although the box is ticked, none follows for a working file.
        ui.onMessage("Delete RCS file Makefile?", IDYES);
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_FALSE(world.exists(world.rcsPath("Makefile")));
    EXPECT_TRUE(world.exists(world.workPath("MAKEFILE")));
    EXPECT_TRUE(world.exists(world.workPath("makefile")));
}

// An RCS file the file system keeps takes its working file with it: the
// pair stays whole, and the message says so.
TEST(DeleteFile, WhatTheFileSystemRefusesStaysAsItWasWithItsWorkingFile) {
    for (bool withWorkingFiles : {true, false}) {
        SCOPED_TRACE(withWorkingFiles);
        World world;
        world.project("tools").inStep("a.c").inStep("b.c").rcsFile("c.c");
        SetWritable(world.rcsPath("a.c"), false);
        // On a POSIX system removing a file needs write permission on its directory, so protecting
        // the directory keeps all three RCS files, whatever their own attributes are.
        WriteProtected rcsDir(world.rcsPath(""));
        if (!rcsDir.ok()) GTEST_SKIP() << "no write protection for directories here";
        Settings.ConfirmDel = 0;
        Ui ui;
        OpenDeleteFile(ui, [&](Dialog& d) {
            d.click(SelectAllButton);
            if (withWorkingFiles) d.click(DeleteWorkingFilesBox);
            // c.c has no working file to keep.
            ui.onMessage("Cannot delete C:\\tools\\rcs\\c.c.");
            // The run goes from the last file up, so after c.c come b.c and then a.c. The sentence
            // about the working file is expected only when the box was ticked.
            for (const char* name : {"b.c", "a.c"}) {
                const std::string rcs = std::string("Cannot delete C:\\tools\\rcs\\") + name + ".";
                ui.onMessage(withWorkingFiles ? rcs + " Its working file C:\\tools\\work\\" + name +
                                                    " is kept as well."
                                              : rcs);
            }
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(ui.messages().size(), 3u);
        EXPECT_TRUE(world.exists(world.rcsPath("a.c")));
        // a.c was read-only before the run. If the attribute is taken off for the deletion, it has
        // to be back after the refusal.
        EXPECT_FALSE(IsWritable(world.rcsPath("a.c")));
        for (const char* name : {"a.c", "b.c"}) {
            EXPECT_TRUE(world.exists(world.rcsPath(name))) << name;
            EXPECT_EQ(world.read(world.workPath(name)), "work\n") << name;
        }
    }
}

}  // namespace
