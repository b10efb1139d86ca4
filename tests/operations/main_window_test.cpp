// The main window's ways into the two dialogs: the menu and the buttons.

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/startup.h"
#include "operations/operation_dialog.h"
#include "settings/settings_file.h"
#include "tests/support/world.h"

namespace {

// Starts the program and opens check-in and check-out by menu and by button, cancelling each
// dialog. The expect helper queues a handler before each command, since the dialog runs inside it;
// scriptDone then proves that all four opened. Check-in must also arrive with a.c selected, its
// working file being 2 seconds newer. MainWindow is global, so it is destroyed and zeroed at the
// end.
TEST(MainWindowCommands, MenuAndButtonsOpenCheckInAndCheckOut) {
    World world;
    Settings.ConfirmEmptySuggest = 0;
    world.project("tools").rcsFile("a.c").workFile("a.c", BaseTime + 2);
    Ui ui;
    ASSERT_TRUE(StartTheProgram(world, ui));
    ASSERT_NE(MainWindow, HWND(0));
    Dialog main(MainWindow);

    auto expect = [&](const char* templateName) {
        ui.onDialog(templateName, [templateName](Dialog& d) {
            if (std::string(templateName) == "Checkin") {
                EXPECT_EQ(d.items(SelectedList), Items{"a.c"});
            }
            d.click(IDCANCEL);
        });
    };
    expect("Checkin");
    ui.menu(MainWindow, "&File", "&Check in...");
    expect("Checkout");
    ui.menu(MainWindow, "&File", "Check &out...");
    expect("Checkin");
    main.click(CheckInButton);
    expect("Checkout");
    main.click(CheckOutButton);
    EXPECT_TRUE(ui.scriptDone());
    DestroyWindow(MainWindow);
    MainWindow = 0;
}

}  // namespace
