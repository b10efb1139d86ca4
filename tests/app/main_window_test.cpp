/*
 * Drives the main window through its menus, keys, buttons and timer messages and checks what it
 * shows, asks and writes. A test usually writes settings into a fresh world, starts the program,
 * queues the dialogs and message boxes it expects, and then sends the command that raises them. A
 * finished script shows that what was queued did appear. The tests also read and set the program's
 * globals, such as the settings in memory and the flag for unsaved changes, and compare them with
 * the keys in the settings file. The global window handle turns to 0 once the window has closed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "services/program.h"
#include "services/resource_ids.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/app_world.h"

using testdriver::Dialog;
using testdriver::Ui;

namespace {

// The graying test expects a command outside a row's set to be enabled, so this list fixes what is
// checked in both directions. A command left out of it is not checked at all.
const UINT AllCommands[] = {IDM_CHECK_IN, IDM_CHECK_OUT, IDM_CONTENTS, IDM_HISTORY, IDM_EXIT,
                            IDM_DIFF, IDM_DELETE_REVISION, IDM_DELETE_FILE, IDM_PREF_CONFIRMATIONS,
                            IDM_PREF_DISPLAY, IDM_PREF_LOCKS, IDM_PREF_PROJECT, IDM_SAVE, IDM_RENAME,
                            IDM_COPY_MOVE, IDM_LOCK, IDM_LOCK_LIST, IDM_EXPORT_GIT, IDM_STATUS, IDM_ANNOTATE,
                            IDM_HELP_CONTENTS,
                            IDM_ABOUT};

// Builds the settings lines Project1, Project2 and so on for the first names of the table, so the
// count may not exceed three. A count of 0 gives no lines, which means a start without projects.
std::string Projects(AppWorld& world, int count) {
    std::string lines;
    const char* names[] = {"alpha", "beta", "gamma"};
    for (int i = 0; i < count; ++i)
        lines += "Project" + std::to_string(i + 1) + "=" + world.project(names[i]) + "\n";
    return lines;
}

// With unsaved changes the save question comes before the exit question, and the tests queue their
// answers in that order.
const std::string SaveQuestion = "Preferences have been changed, save?";
const std::string ExitQuestion = "Exit Quillmark?";

}  // namespace

// The need for projects has two steps: most file commands want one project, while Copy or move
// wants two. So one project leaves that single item gray, and two leave none.
TEST(MenuRule, GraysWhatNeedsProjects) {
    struct Case {
        int projects;
        std::set<UINT> grayed;
    } cases[] = {
        {0,
         {IDM_CHECK_IN, IDM_CHECK_OUT, IDM_CONTENTS, IDM_HISTORY, IDM_DIFF, IDM_DELETE_REVISION,
          IDM_DELETE_FILE, IDM_RENAME, IDM_COPY_MOVE, IDM_LOCK, IDM_LOCK_LIST, IDM_EXPORT_GIT, IDM_STATUS,
          IDM_ANNOTATE}},
        {1, {IDM_COPY_MOVE}},
        {2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.projects);
        AppWorld world;
        world.settings(Projects(world, c.projects));
        Ui ui;
        world.start(ui);
        HMENU menu = GetMenu(MainWindow);
        HMENU systemMenu = GetSystemMenu(MainWindow, FALSE);
        // Graying is brought up to date when a menu opens, so both menus are opened before their
        // items are read.
        ui.openMenu(MainWindow);
        ui.openMenu(MainWindow, true);
        for (UINT command : AllCommands) {
            SCOPED_TRACE(command);
            EXPECT_EQ(MenuGrayed(menu, command), c.grayed.count(command) == 1);
        }
        EXPECT_EQ(MenuGrayed(systemMenu, IDM_CHECK_IN), c.projects == 0);
        EXPECT_EQ(MenuGrayed(systemMenu, IDM_CHECK_OUT), c.projects == 0);
        // The buttons stay enabled even with no project, unlike the menu items for the same
        // commands.
        for (int button : {CheckInButton, CheckOutButton, ExitButton})
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(MainWindow, button)));
    }
}

// Projects added and deleted inside a dialog (as the Project dialog does)
// while the menus are closed: the next opening of a menu shows them, and
// the key i follows them at once, with no menu opened in between.
TEST(MenuRule, FollowsProjectsAddedAndDeletedWhileTheMenusAreClosed) {
    AppWorld world;
    // No project is named in the settings, so the program starts with none and its check-in
    // commands gray.
    world.settings("ConfirmEmptySuggest=0\n");
    world.project("alpha");
    Ui ui;
    world.start(ui);
    HMENU menu = GetMenu(MainWindow);
    HMENU systemMenu = GetSystemMenu(MainWindow, FALSE);
    // Runs the change while the About box is up, that is, after the Help menu has been used and
    // with no further menu opened. That leaves the program's menu state out of date on purpose.
    auto inADialog = [&](std::function<void()> change) {
        ui.onDialog("About", [change](Dialog& about) {
            change();
            about.click(IDOK);
        });
        ui.menu(MainWindow, "&Help", "&About...");
    };
    inADialog([] { AddProjectRecord("alpha", "c:\\alpha", "c:\\alpha\\rcs", SpecIgnored, ""); });
    ui.onDialog("Checkin", [](Dialog& d) { d.click(IDCANCEL); });
    // The key comes before any menu is opened. Opening one first would refresh the graying and
    // hide a key that still followed the old state.
    ui.key(MainWindow, 'I');
    EXPECT_TRUE(ui.scriptDone()) << "the key i stayed gray";
    ui.openMenu(MainWindow);
    ui.openMenu(MainWindow, true);
    EXPECT_FALSE(MenuGrayed(menu, IDM_CHECK_IN));
    EXPECT_FALSE(MenuGrayed(systemMenu, IDM_CHECK_OUT));
    // One project has been added, and copying needs two.
    EXPECT_TRUE(MenuGrayed(menu, IDM_COPY_MOVE));

    inADialog([] { DeleteProjectRecord("alpha"); });
    ui.key(MainWindow, 'I');  // a check-in dialog would fail the test
    ui.systemMenu(MainWindow, "Check out...");
    EXPECT_FALSE(ui.menuEnabled(MainWindow, "&File", "&Check in..."));
    EXPECT_TRUE(MenuGrayed(systemMenu, IDM_CHECK_OUT));
    EXPECT_TRUE(ui.scriptDone());
}

TEST(Close, QuestionsDecide) {
    struct Answer {
        std::string question;
        int button;
    };
    // Closing and saving are separate outcomes: in "saved, exit refused" the settings are written
    // although the window stays. The answers stand in the order in which the questions are
    // expected.
    struct Case {
        const char* name;
        bool dirty;
        int confirmExit;
        std::vector<Answer> answers;
        bool closes, saved;
    } cases[] = {
        {"clean, no question", false, 0, {}, true, false},
        {"clean, exit confirmed", false, 1, {{ExitQuestion, IDYES}}, true, false},
        {"clean, exit refused", false, 1, {{ExitQuestion, IDNO}}, false, false},
        {"saved, exit refused", true, 1, {{SaveQuestion, IDYES}, {ExitQuestion, IDNO}}, false, true},
        {"not saved, exit confirmed", true, 1, {{SaveQuestion, IDNO}, {ExitQuestion, IDYES}}, true,
         false},
        {"saved, no exit question", true, 0, {{SaveQuestion, IDYES}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppWorld world;
        world.settings("ConfirmExit=" + std::to_string(c.confirmExit) + "\n");
        Ui ui;
        world.start(ui);
        // The handle is copied because the global is 0 after the window has closed, and the owner
        // and IsWindow checks still need it.
        HWND window = MainWindow;
        // A marker value in memory: it reaches the file only through a save, so the key read below
        // tells whether one took place. It is set for the clean cases too, where it must not be
        // written.
        Settings.TabStop = "4";
        PreferencesDirty = c.dirty;
        for (const Answer& a : c.answers) ui.onMessage(a.question, a.button);
        ui.menu(window, "&File", "E&xit");
        EXPECT_TRUE(ui.scriptDone());
        ASSERT_EQ(ui.messages().size(), c.answers.size());
        for (const auto& seen : ui.messages()) {
            EXPECT_EQ(seen.caption, "Quillmark");
            EXPECT_EQ(seen.type, MB_YESNO | MB_ICONQUESTION);
            EXPECT_EQ(seen.owner, window);
        }
        EXPECT_EQ(IsWindow(window) != 0, !c.closes);
        EXPECT_EQ(world.key("Iconic"), c.closes ? "0" : "<none>");
        EXPECT_EQ(world.key("TabStop"), c.saved ? "4" : "<none>");
        // Refusing to save does not clear the flag: for "not saved, exit confirmed" it is true and
        // not false, hence still true.
        EXPECT_EQ(PreferencesDirty, c.dirty && !c.saved);
        if (c.closes) {
            EXPECT_EQ(world.finish(), 0);
        }
    }
}

TEST(Close, RefusedExitAsksBothQuestionsAgain) {
    AppWorld world;
    // With empty settings the exit question is asked, so that confirmation is on by default.
    world.settings("");
    Ui ui;
    world.start(ui);
    PreferencesDirty = true;
    ui.onMessage(SaveQuestion, IDNO).onMessage(ExitQuestion, IDNO);
    ui.menu(MainWindow, "&File", "E&xit");
    ASSERT_TRUE(IsWindow(MainWindow));
    // The earlier No discarded nothing and left the changes marked, so the save question has to be
    // queued a second time.
    ui.onMessage(SaveQuestion, IDNO).onMessage(ExitQuestion, IDYES);
    ui.key(MainWindow, 'E');  // the accelerator e
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(MainWindow, 0u);
    EXPECT_EQ(world.finish(), 0);
}

// The session's end asks the same questions; No refuses it.
TEST(Close, SessionEndCanBeRefused) {
    AppWorld world;
    world.settings("");
    Ui ui;
    world.start(ui);
    PreferencesDirty = true;
    ui.onMessage(SaveQuestion, IDNO).onMessage(ExitQuestion, IDNO);
    EXPECT_FALSE(testdriver::EndSession());
    EXPECT_TRUE(IsWindow(MainWindow));
    ui.onMessage(SaveQuestion, IDNO).onMessage(ExitQuestion, IDYES);
    EXPECT_TRUE(testdriver::EndSession());
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(MainWindow, 0u);
    // An accepted session end closes the window the same way as Exit does, including the record of
    // its iconic state.
    EXPECT_EQ(world.key("Iconic"), "0");
}

TEST(MainWindow, WinPosFollowsMovesButNotTheIcon) {
    AppWorld world;
    world.settings("");
    Ui ui;
    world.start(ui);
    SetWindowPos(MainWindow, 0, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The events are pumped so that the window has handled its move before the file is read.
    ui.pump(30);
    EXPECT_EQ(world.key("WinPos"), "120,80");
    EXPECT_EQ(Settings.WinPos, "120,80");
    ShowWindow(MainWindow, SW_MINIMIZE);
    ui.pump(30);
    // This move reaches a minimised window. If it were recorded, the next start would place the
    // window where its icon had been.
    SetWindowPos(MainWindow, 0, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ui.pump(30);
    EXPECT_EQ(world.key("WinPos"), "120,80");
}

TEST(MainWindow, IconTurnsOnlyWhileMinimised) {
    AppWorld world;
    world.settings("");
    Ui ui;
    world.start(ui);
    // The timer message is sent by hand, so the step does not depend on the clock. The window is
    // not minimised yet, so the frame stays at 0.
    SendMessage(MainWindow, WM_TIMER, IconTimerId, 0);
    EXPECT_EQ(IconFrame, 0);
    ShowWindow(MainWindow, SW_MINIMIZE);
    ui.pump(20);
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        SendMessage(MainWindow, WM_TIMER, IconTimerId, 0);
        frames.push_back(IconFrame);
    }
    // There are three frames, 0 to 2, so four ticks from 0 give 1, 2, then 0 again and 1.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));
    // The real timer runs at one frame a second.
    ui.pump(1150);
    // The loop ended on frame 1, and the wait leaves time for one tick of a second, which moves it
    // to 2.
    EXPECT_EQ(IconFrame, 2);
}

TEST(MainWindow, Keys) {
    AppWorld world;
    // The exit question is switched off because Enter on the Exit button must close the window
    // with no message, as the last check demands.
    world.settings("ConfirmExit=0\n");
    Ui ui;
    world.start(ui);
    // Esc does nothing; F1 opens the help's contents.
    ui.key(MainWindow, VK_ESCAPE);
    EXPECT_TRUE(IsWindow(MainWindow));
    ui.key(MainWindow, VK_F1);
    EXPECT_TRUE(HelpViewerOpen());
    EXPECT_EQ(HelpViewerTopicTitle(), "Quillmark Help");
    // Enter presses the focused button; closing releases the help.
    SetFocus(GetDlgItem(MainWindow, ExitButton));
    ui.key(MainWindow, VK_RETURN);
    EXPECT_EQ(MainWindow, 0u);
    EXPECT_FALSE(HelpViewerOpen());
    EXPECT_TRUE(ui.messages().empty());
}

TEST(MainWindow, SaveCommandWritesTheSettings) {
    AppWorld world;
    world.settings("");
    Ui ui;
    world.start(ui);
    Settings.FontName = "Terminal";
    PreferencesDirty = true;
    ui.menu(MainWindow, "&Preferences", "&Save");
    EXPECT_EQ(world.key("FontName"), "Terminal");
    EXPECT_FALSE(PreferencesDirty);
}

// A save that fails says so, once each time, and keeps the changes marked:
// the question at exit comes again, and a failed save there keeps the
// window open.
TEST(MainWindow, AFailedSaveSaysSoAndKeepsTheChanges) {
    AppWorld world;
    world.settings("ConfirmExit=0\n");
    Ui ui;
    world.start(ui);
    // Write permission is taken from the settings file to make saving fail, and is given back
    // below for the last attempt.
    ASSERT_EQ(chmod(ProfileFilePath("test.ini").c_str(), 0444), 0);
    const std::string failure = "Cannot save the settings file " + ProfileFilePath("test.ini") + ".";
    Settings.FontName = "Terminal";
    PreferencesDirty = true;
    ui.onMessage(failure, IDOK);
    ui.menu(MainWindow, "&Preferences", "&Save");
    EXPECT_TRUE(PreferencesDirty);
    // The user agrees to save, the save fails, and the exit stops there. No exit question is in
    // play, as the settings turn it off, so the open window is due to the failure alone.
    ui.onMessage(SaveQuestion, IDYES).onMessage(failure, IDOK);
    ui.menu(MainWindow, "&File", "E&xit");
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_TRUE(IsWindow(MainWindow));
    // One failure from the Save command, then the question and a second failure from Exit.
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.messages()[0].type, MB_ICONHAND);
    // The failed saves left the file without the new font.
    EXPECT_EQ(world.key("FontName"), "<none>");
    ASSERT_EQ(chmod(ProfileFilePath("test.ini").c_str(), 0644), 0);
    // The changes are still marked, so Exit asks again, and this time the write goes through.
    ui.onMessage(SaveQuestion, IDYES);
    ui.menu(MainWindow, "&File", "E&xit");
    EXPECT_EQ(MainWindow, 0u);
    EXPECT_EQ(world.key("FontName"), "Terminal");
    EXPECT_EQ(world.finish(), 0);
}

TEST(MainWindow, ButtonsKeysAndSystemMenuOpenCheckInAndOut) {
    // Enter and the buttons open the dialogs with or without a project, while the letter keys and
    // the system menu need one.
    for (int projects : {0, 1}) {
        SCOPED_TRACE(projects);
        AppWorld world;
        world.settings("ConfirmEmptySuggest=0\n" + Projects(world, projects));
        Ui ui;
        world.start(ui);
        auto cancel = [](Dialog& d) { d.click(IDCANCEL); };
        Dialog main(MainWindow);
        // Enter presses the default button, Check in.
        ui.onDialog("Checkin", cancel);
        ui.key(MainWindow, VK_RETURN);
        EXPECT_TRUE(ui.scriptDone());
        ui.onDialog("Checkin", cancel);
        main.click(CheckInButton);
        ui.onDialog("Checkout", cancel);
        main.click(CheckOutButton);
        EXPECT_TRUE(ui.scriptDone());
        // Without a project the keys i and o are gray and open nothing.
        if (projects > 0) ui.onDialog("Checkin", cancel).onDialog("Checkout", cancel);
        // With no project nothing is queued for these keys, so a dialog they opened would be
        // unexpected.
        ui.key(MainWindow, 'I');
        ui.key(MainWindow, 'O');
        EXPECT_TRUE(ui.scriptDone());
        if (projects > 0) {
            ui.onDialog("Checkin", cancel).onDialog("Checkout", cancel);
            ui.systemMenu(MainWindow, "Check in...");
            ui.systemMenu(MainWindow, "Check out...");
            EXPECT_TRUE(ui.scriptDone());
        }
    }
}
