#include <gtest/gtest.h>

#include "app/about.h"
#include "app/command_line.h"
#include "app/startup.h"
#include "services/resource_ids.h"
#include "tests/support/app_world.h"

using testdriver::Dialog;
using testdriver::Ui;

namespace {

// Pumps until the About box has drawn a new frame; false after a second.
bool NextFrameDrawn(Ui& ui) {
    int before = AboutFrame;
    for (int waited = 0; waited < 1000; waited += 10) {
        ui.pump(10);
        if (AboutFrame != before) return true;
    }
    return false;
}

}  // namespace

TEST(AboutBox, AuthorBoxDisablesItUntilClosed) {
    AppWorld world;
    world.settings("");
    Ui ui;
    world.start(ui);
    ui.onDialog("About", [&](Dialog& about) {
        EXPECT_EQ(about.caption(), "About Quillmark");
        // The version the program reports on its command line.
        EXPECT_EQ(about.text(IDC_VERSION_TEXT), std::string("Version ") + ProductVersion);
        ASSERT_TRUE(NextFrameDrawn(ui));

        // Closed by its OK button.
        about.click(IDC_AUTHOR_BUTTON);
        ASSERT_NE(AuthorWindow, 0u);
        Dialog author(AuthorWindow);
        EXPECT_EQ(author.caption(), "Author");
        EXPECT_TRUE(IsWindowVisible(AuthorWindow));
        EXPECT_FALSE(IsWindowEnabled(about.hwnd()));
        // No effect while the Author box is open: its OK, its Close, Esc.
        about.click(IDOK);
        about.close();
        about.key(IDOK, VK_ESCAPE);
        EXPECT_TRUE(about.isOpen());
        // The animation goes on meanwhile.
        EXPECT_TRUE(NextFrameDrawn(ui));
        author.click(IDOK);
        EXPECT_EQ(AuthorWindow, 0u);
        EXPECT_FALSE(IsWindow(author.hwnd()));
        EXPECT_TRUE(IsWindowEnabled(about.hwnd()));

        // Closed from its system menu, and by Esc.
        for (bool byEscape : {false, true}) {
            about.click(IDC_AUTHOR_BUTTON);
            ASSERT_NE(AuthorWindow, 0u);
            Dialog again(AuthorWindow);
            if (byEscape) {
                again.key(IDOK, VK_ESCAPE);
            } else {
                again.close();
            }
            EXPECT_EQ(AuthorWindow, 0u);
            EXPECT_TRUE(IsWindowEnabled(about.hwnd()));
        }

        about.key(IDOK, VK_ESCAPE);
    });
    ui.menu(MainWindow, "&Help", "&About...");
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(AboutWindow, 0u);
    // Esc stopped the timer as OK does.
    int stopped = AboutFrame;
    ui.pump(200);
    EXPECT_EQ(AboutFrame, stopped);
}

TEST(AboutBox, AnimationContinuesWhereItStopped) {
    AppWorld world;
    world.settings("");
    Ui ui;
    world.start(ui);
    AboutFrame = 1;
    ui.onDialog("About", [&](Dialog& about) {
        ASSERT_TRUE(NextFrameDrawn(ui));
        EXPECT_EQ(AboutFrame, 2);
        ASSERT_TRUE(NextFrameDrawn(ui));
        EXPECT_EQ(AboutFrame, 0);
        about.click(IDOK);
    });
    ui.menu(MainWindow, "&Help", "&About...");
    EXPECT_TRUE(ui.scriptDone());
}
