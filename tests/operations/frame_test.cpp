// The frame shared by the operation dialogs, driven through Check out (the
// plainest two-list dialog) and Check in.
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/checkin.h"
#include "operations/checkout.h"
#include "platform/help.h"
#include "preferences/project_dialog.h"
#include "services/program.h"
#include "settings/settings_file.h"
#include "tests/support/world.h"

namespace {

// Follows the two lists through four moves. Selected goes from nothing to b.c, to b.c and c.c, to
// c.c, and back to nothing, and OK is enabled only while it holds a file.
TEST(Frame, DoubleClicksMoveFilesBothWaysAndOkFollows) {
    World world;
    world.project("tools").inStep("a.c").inStep("b.c").inStep("c.c");
    // Files in step give the dialog nothing to suggest. With this setting on, it would open with
    // the message "No files need to be checked out.", which
    // RemovedRcsDirectoryListsNothingAndNamesIt expects and this test does not.
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenCheckOut(ui, [](Dialog& d) {
        EXPECT_EQ(d.items(SelectedList), Items{});
        EXPECT_FALSE(d.enabled(IDOK));
        d.doubleClick(AvailableList, "b.c");
        EXPECT_EQ(d.items(AvailableList), (Items{"a.c", "c.c"}));
        EXPECT_EQ(d.items(SelectedList), Items{"b.c"});
        EXPECT_TRUE(d.enabled(IDOK));
        d.doubleClick(AvailableList, "c.c");
        d.doubleClick(SelectedList, "b.c");
        EXPECT_EQ(d.items(AvailableList), (Items{"a.c", "b.c"}));
        EXPECT_EQ(d.items(SelectedList), Items{"c.c"});
        d.doubleClick(SelectedList, "c.c");
        EXPECT_EQ(d.items(AvailableList), (Items{"a.c", "b.c", "c.c"}));
        EXPECT_FALSE(d.enabled(IDOK));
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.messages().empty());
}

TEST(Frame, SelectAllAndResetOnEmptyListsChangeNothing) {
    World world;
    // No working files: the suggestion selects everything.
    world.project("tools").rcsFile("a.c").rcsFile("B.c").rcsFile("c.c");
    Ui ui;
    OpenCheckOut(ui, [](Dialog& d) {
        // The file made as "B.c" is listed as "b.c": the lists show names in lower case.
        const Items all{"a.c", "b.c", "c.c"};
        EXPECT_EQ(d.items(AvailableList), Items{});
        EXPECT_EQ(d.items(SelectedList), all);
        // Everything is selected already, so a second Select all must neither lose a name nor add
        // one twice.
        d.click(SelectAllButton);
        EXPECT_EQ(d.items(AvailableList), Items{});
        EXPECT_EQ(d.items(SelectedList), all);
        d.click(ResetButton);
        EXPECT_EQ(d.items(AvailableList), all);
        EXPECT_EQ(d.items(SelectedList), Items{});
        EXPECT_FALSE(d.enabled(IDOK));
        // The same for Reset when Selected is already empty.
        d.click(ResetButton);
        EXPECT_EQ(d.items(AvailableList), all);
        d.click(SelectAllButton);
        EXPECT_EQ(d.items(SelectedList), all);
        EXPECT_TRUE(d.enabled(IDOK));
        d.click(IDCANCEL);
    });
}

TEST(Frame, ProjectCancelledKeepsListsConfirmedStartsOver) {
    World world;
    world.project("beta").inStep("x.c");
    // Made last, alpha is the project the dialog opens on, as its a.c and b.c in the lists show.
    world.project("alpha").inStep("a.c").inStep("b.c");
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenCheckOut(ui, [&](Dialog& d) {
        // Changes the lists, both boxes and the revision, so that each has something to lose when
        // the project dialog is confirmed.
        d.doubleClick(AvailableList, "a.c");
        d.click(LockBox);
        d.click(ForceCheckOutBox);
        d.type(RevisionField, "1.2");
        // The inner dialog has to be scripted before the button is clicked, since the click does
        // not return until that dialog closes.
        ui.onDialog("PrefProject", [](Dialog& p) { p.click(IDCANCEL); });
        d.click(ProjectButton);
        EXPECT_EQ(d.items(AvailableList), Items{"b.c"});
        EXPECT_EQ(d.items(SelectedList), Items{"a.c"});
        // One click turned Lock off from its starting state of on. Cancelling the project dialog
        // must leave that choice alone; confirming it below puts Lock back on.
        EXPECT_FALSE(d.checked(LockBox));
        ui.onDialog("PrefProject", [](Dialog& p) {
            p.select(PrefProjectControls::ProjectCombo, "beta");
            p.click(IDOK);
        });
        d.click(ProjectButton);
        EXPECT_EQ(d.items(AvailableList), Items{"x.c"});
        EXPECT_EQ(d.items(SelectedList), Items{});
        EXPECT_EQ(d.text(PathText), "c:\\beta\\rcs");
        // A confirmed project sets both boxes back to their starting state, Lock on and Force off,
        // but keeps the typed revision.
        EXPECT_TRUE(d.checked(LockBox));
        EXPECT_FALSE(d.checked(ForceCheckOutBox));
        EXPECT_EQ(d.text(RevisionField), "1.2");
        EXPECT_FALSE(d.enabled(IDOK));
        d.click(IDCANCEL);
    });
    // The project stays changed although Check out itself was cancelled.
    EXPECT_EQ(CurrentProject, "beta");
    EXPECT_TRUE(ui.scriptDone());
}

// The help viewer shows the topic of the dialog's own key.
std::string TopicOfKey(const char* key) {
    // With HELP_KEY the last argument carries the address of the keyword, so the string has to
    // stay alive for the call. The title is read before HELP_QUIT closes the viewer.
    WinHelp(0, HelpFileName, HELP_KEY, reinterpret_cast<std::uintptr_t>(key));
    std::string title = HelpViewerTopicTitle();
    WinHelp(0, HelpFileName, HELP_QUIT, 0);
    return title;
}

TEST(Frame, HelpOpensTheDialogsOwnKey) {
    World world;
    world.project("tools").inStep("a.c").workFile("new.c");
    Settings.ConfirmEmptySuggest = 0;
    // Both topics are looked up before a dialog opens, because the lookup closes the viewer when
    // it is done.
    const std::string checkIn = TopicOfKey("Check in");
    const std::string checkOut = TopicOfKey("Check out");
    // If both keys led to one topic, the comparisons below could not tell the dialogs apart.
    EXPECT_NE(checkIn, checkOut);
    Ui ui;
    OpenCheckIn(ui, [&](Dialog& d) {
        d.click(IDHELP);
        EXPECT_TRUE(HelpViewerOpen());
        EXPECT_EQ(HelpViewerTopicTitle(), checkIn);
        d.click(IDCANCEL);
    });
    OpenCheckOut(ui, [&](Dialog& d) {
        d.click(IDHELP);
        // The viewer is still open from Check in, so this also shows that the second request
        // replaced the topic.
        EXPECT_EQ(HelpViewerTopicTitle(), checkOut);
        d.click(IDCANCEL);
    });
    WinHelp(0, HelpFileName, HELP_QUIT, 0);
}

TEST(Frame, RemovedRcsDirectoryListsNothingAndNamesIt) {
    World world;
    world.project("tools").inStep("a.c");
    world.drives.write("tools/work/b.c", "");
    // The directory goes behind the program's back, through the host's file system. The cache is
    // flushed next so that the dialogs see the change.
    std::filesystem::remove_all(world.drives.home() + "/tools/rcs");
    DosFlushDirectoryCache();
    Ui ui;
    ui.onMessage("No files need to be checked out.");
    OpenCheckOut(ui, [](Dialog& d) {
        EXPECT_EQ(d.items(AvailableList), Items{});
        EXPECT_EQ(d.items(SelectedList), Items{});
        EXPECT_EQ(d.text(PathText), "c:\\tools\\rcs");
        EXPECT_FALSE(d.enabled(IDOK));
        d.click(IDCANCEL);
    });
    // Check in falls back to New mode: every working file is new.
    OpenCheckIn(ui, [](Dialog& d) {
        EXPECT_TRUE(d.checked(NewCheckBox));
        // a.c counts as new as well, because its RCS file went with the directory.
        EXPECT_EQ(d.items(AvailableList), (Items{"a.c", "b.c"}));
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
}

TEST(Frame, WithoutAProjectNothingIsListed) {
    World world;  // no project: both directories are empty
    // Bait in the home directory itself: neither dialog may list it when no project supplies a
    // directory.
    world.drives.write("home.c", "");
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenCheckOut(ui, [](Dialog& d) {
        EXPECT_EQ(d.items(AvailableList), Items{});
        d.click(IDCANCEL);
    });
    OpenCheckIn(ui, [](Dialog& d) {
        EXPECT_TRUE(d.checked(NewCheckBox));
        EXPECT_EQ(d.items(AvailableList), Items{});
        d.click(IDCANCEL);
    });
}

}  // namespace
