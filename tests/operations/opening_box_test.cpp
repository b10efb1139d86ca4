// A box that an operation dialog shows while it opens leaves the main
// window disabled: its buttons open no second dialog beside the first.

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/startup.h"
#include "operations/operation_dialog.h"
#include "settings/settings_file.h"
#include "tests/support/world.h"

namespace {

TEST(OpeningBox, TheMainWindowStaysDisabledUnderCheckOutsNothingToDo) {
    World world;
    world.project("tools").inStep("a.c");
    Settings.ConfirmEmptySuggest = 1;
    Ui ui;
    ASSERT_TRUE(StartTheProgram(world, ui));
    ASSERT_NE(MainWindow, HWND(0));
    ui.onMessage("No files need to be checked out.", [](Dialog& box) {
        EXPECT_FALSE(IsWindowEnabled(MainWindow));
        Dialog(MainWindow).click(CheckInButton);
        EXPECT_TRUE(box.isOpen());
        box.click(IDOK);
    });
    ui.onDialog("Checkout", [](Dialog& d) {
        EXPECT_FALSE(IsWindowEnabled(MainWindow));
        d.click(IDCANCEL);
    });
    ui.menu(MainWindow, "&File", "Check &out...");
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_TRUE(IsWindowEnabled(MainWindow));
    DestroyWindow(MainWindow);
    MainWindow = 0;
}

}  // namespace
