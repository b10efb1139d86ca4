// The main window's File menu opens the three report dialogs.

#include <gtest/gtest.h>

#include "app/startup.h"
#include "operations/operation_dialog.h"
#include "tests/support/report_world.h"

namespace {

TEST(ReportCommands, TheFileMenuOpensHistoryDiffAndContents) {
    World world;
    world.project("tools").rcsFile("a.c");
    Ui ui;
    // The menu commands below need the main window, so the test stops here if the program does not
    // start.
    ASSERT_TRUE(StartTheProgram(world, ui));
    struct Command {
        const char* item;
        const char* dialog;
        const char* caption;
    } commands[] = {
        {"&History...", "History", "Display history of an RCS file"},
        {"Di&ff...", "Diff", "Diff an RCS file's revisions"},
        {"Con&tents...", "Contents", "Display contents of an RCS file"},
    };
    for (const Command& c : commands) {
        ui.onDialog(c.dialog, [&](Dialog& d) {
            EXPECT_EQ(d.caption(), c.caption);
            EXPECT_EQ(d.items(AvailableList), Items{"a.c"});
            d.click(IDCANCEL);
        });
        ui.menu(MainWindow, "&File", c.item);
        // The checks on the dialog sit inside its handler, so a menu item that opened nothing
        // would pass them all; this catches it.
        EXPECT_TRUE(ui.scriptDone()) << c.item;
    }
    // MainWindow is a global that outlives the test, so it must not keep the handle of a destroyed
    // window.
    DestroyWindow(MainWindow);
    MainWindow = 0;
}

}  // namespace
