// The main window's Status command: in the File menu and on the key s,
// gray, as the other operations are, without a project (the menu rule
// test has it in its table).
#include <gtest/gtest.h>

#include "platform/help.h"
#include "services/program.h"
#include "tests/support/app_world.h"

using testdriver::Dialog;
using testdriver::Ui;

namespace {

TEST(StatusCommand, TheMenuAndTheKeySOpenItWhenAProjectIsThere) {
    for (bool withProject : {false, true}) {
        SCOPED_TRACE(withProject ? "a project" : "no project");
        AppWorld world;
        world.settings(withProject ? "Project1=" + world.project("alpha") + "\nCurrProject=alpha\n" : "");
        Ui ui;
        world.start(ui);
        EXPECT_EQ(ui.menuEnabled(MainWindow, "&File", "&Status..."), withProject);
        auto close = [](Dialog& d) {
            EXPECT_EQ(d.caption(), "Status of RCS files");
            d.click(IDOK);
        };
        // The key is s and S alike.
        if (withProject) ui.onDialog("Status", close).onDialog("Status", close).onDialog("Status", close);
        ui.key(MainWindow, 'S');
        ui.key(MainWindow, 'S', FSHIFT);
        if (withProject) ui.menu(MainWindow, "&File", "&Status...");
        EXPECT_TRUE(ui.scriptDone());
    }
}

TEST(StatusCommand, HelpOpensTheWindowsOwnTopic) {
    AppWorld world;
    world.settings("Project1=" + world.project("alpha") + "\nCurrProject=alpha\n");
    Ui ui;
    world.start(ui);
    ui.onDialog("Status", [](Dialog& d) {
        d.click(IDHELP);
        EXPECT_TRUE(HelpViewerOpen());
        EXPECT_EQ(HelpViewerTopicTitle(), "Status");
        d.click(IDOK);
    });
    ui.key(MainWindow, 'S');
    WinHelp(0, "VERDEX.HLP", HELP_QUIT, 0);
    EXPECT_TRUE(ui.scriptDone());
}

}  // namespace
