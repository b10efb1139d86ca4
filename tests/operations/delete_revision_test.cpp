// Delete revision, on real RCS files through the runner.
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/delete_revision.h"
#include "runner/runner.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"

namespace {

// These tests type and pick revisions in the dialog, let the runner call rcs -o, and read the RCS
// file afterwards to see which revisions are left. Selecting a file fills the revision field with
// its head, the state of that field decides whether OK is enabled, and the first word in it is
// what gets deleted. Settings.ConfirmDel decides whether a question comes in between. The project
// and its RCS files have to exist before the dialog is opened.
int OpenDeleteRevision(Ui& ui, std::function<void(Dialog&)> handler) {
    return OpenOperation(ui, "DeleteRevision", DELETEREVISIONDLGPROC, std::move(handler));
}

// The revisions an RCS file still holds, as "1.3 1.1".
std::string Revisions(const World& world, const std::string& name) {
    // Looks only at trunk revisions 1.1 to 1.9. Counting upwards and putting each hit in front
    // gives the newest first: 1.1, then "1.3 1.1".
    std::string text = world.read(world.rcsPath(name)), found;
    for (int r = 1; r <= 9; ++r) {
        std::string number = "1." + std::to_string(r);
        // A revision's own entry has its number alone on a line, followed by the date line. The
        // bare number would not do, since it also appears in the head line and in the next line of
        // a newer revision.
        if (text.find("\n" + number + "\ndate") == std::string::npos) continue;
        found = found.empty() ? number : number + " " + found;
    }
    return found;
}

TEST(DeleteRevision, CommandLines) {
    EXPECT_EQ(DeleteRevisionCommandLine("1.2", "C:\\tools\\rcs", "a.c"),
              "harbel.pif con: con: rcs -o1.2 C:\\tools\\rcs\\a.c");
    // A blank in the directory puts the whole path in quotes, so that rcs receives it as one
    // argument.
    EXPECT_EQ(DeleteRevisionCommandLine("1.2", "C:\\my tools\\rcs", "a.c"),
              "harbel.pif con: con: rcs -o1.2 \"C:\\my tools\\rcs\\a.c\"");
}

TEST(DeleteRevision, PickingAFileProposesItsHeadAndOkNeedsARevision) {
    World world;
    world.project("tools").rcsFile("a.c", BaseTime, RcsFileText(3)).rcsFile("b.c", BaseTime, RcsFileText(1));
    world.rcsFile("plain.txt", BaseTime, "no header\n");
    Ui ui;
    OpenDeleteRevision(ui, [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Delete an RCS revision");
        EXPECT_FALSE(d.enabled(IDOK));
        d.select(AvailableList, "a.c");
        EXPECT_EQ(d.text(RevisionField), "1.3");
        EXPECT_TRUE(d.enabled(IDOK));
        d.clear(RevisionField);
        EXPECT_FALSE(d.enabled(IDOK));
        d.type(RevisionField, "  \t ");
        EXPECT_FALSE(d.enabled(IDOK));
        d.select(AvailableList, "b.c");
        EXPECT_EQ(d.text(RevisionField), "1.1");
        // A file without a head line must empty the field. If b.c's 1.1 stayed there, OK would
        // offer to delete it from plain.txt.
        d.select(AvailableList, "plain.txt");
        EXPECT_EQ(d.text(RevisionField), "");
        EXPECT_FALSE(d.enabled(IDOK));
        // A file gone since the listing: its message, and no revision.
        std::filesystem::remove(world.rcsPath("a.c"));
        // The file was removed behind the DOS layer's back; dropping the cached directory makes
        // the next lookup see that it is gone.
        DosFlushDirectoryCache();
        ui.onMessage("Cannot open C:\\tools\\rcs\\a.c");
        d.select(AvailableList, "a.c");
        EXPECT_EQ(d.text(RevisionField), "");
        EXPECT_FALSE(d.enabled(IDOK));
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
}

TEST(DeleteRevision, TheQuestionComesOnlyWithConfirmDel) {
    World world;
    world.project("tools").rcsFile("a.c", BaseTime, RcsFileText(3));
    Settings.ConfirmDel = 1;
    Ui ui;
    // No closes the dialog without running anything.
    int result = OpenDeleteRevision(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        d.clear(RevisionField);
        d.type(RevisionField, "1.2 and more words");
        // Only the first word, 1.2, gets into the question; the rest of the field is ignored.
        ui.onMessage("Delete revision 1.2 of RCS file a.c?", IDNO);
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Delete RCS file revision");
    // There is one file and one question, so Yes and No are enough; No already ends the dialog.
    EXPECT_EQ(ui.messages()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(Revisions(world, "a.c"), "1.3 1.2 1.1");
    // Yes runs rcs -o on the first word only.
    OpenDeleteRevision(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        d.clear(RevisionField);
        d.type(RevisionField, "1.2 1.1");
        ui.onMessage("Delete revision 1.2 of RCS file a.c?", IDYES);
        d.click(IDOK);
    });
    EXPECT_EQ(Revisions(world, "a.c"), "1.3 1.1");
    // Without ConfirmDel a double click deletes the head at once.
    Settings.ConfirmDel = 0;
    // The double click also selects the file, which puts the head 1.3 in the field, and then acts
    // as OK. From "1.3 1.1" only 1.1 is left.
    OpenDeleteRevision(ui, [&](Dialog& d) { d.doubleClick(AvailableList, "a.c"); });
    EXPECT_EQ(Revisions(world, "a.c"), "1.1");
    // Checks the head line as well as the entries: after the head is deleted it has to name the
    // next older revision.
    EXPECT_EQ(ReadHeadRevision(0, "C:\\tools\\rcs\\a.c"), "1.1");
    // Still the two questions from before, so the double click asked nothing.
    EXPECT_EQ(ui.messages().size(), 2u);
    EXPECT_TRUE(ui.scriptDone());
}

}  // namespace
