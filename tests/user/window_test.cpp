// A modeless main window: its menu, its system menu, accelerators through
// the program's own loop filter, moves and minimising.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <vector>

#include "platform/user/menus.h"
#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

// Puts a modeless main window through key presses, menu picks, moves and a session's end, and
// checks which messages reach it and in what order. For each test the fixture creates the window,
// sets MainProc in front of its own procedure and installs ProgramFilter in the main loop.
// MainProc appends the messages of interest to a shared list, which the tests search or compare
// and clear between steps. The window, its key table and its former procedure are globals because
// the procedure and the filter are plain functions; SetUp fills them in before any input is sent.
struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Message> received;
WindowProcedure previous = nullptr;
HWND mainWindow = 0;
HACCEL keys = 0;

// The fixture does not reset this, so a test that sets it must put it back.
bool refuseEnd = false;

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Answered before the recording, so the question does not appear among the received messages.
    if (message == WM_QUERYENDSESSION) return refuseEnd ? 0 : 1;
    if (message == WM_COMMAND || message == WM_SYSCOMMAND || message == WM_INITMENU ||
        message == WM_INITMENUPOPUP || message == WM_MOVE || message == WM_CLOSE)
        received.push_back(Message{message, wParam, lParam});
    // The close is recorded but not passed on, which is why the window is still there after Close
    // is picked.
    if (message == WM_CLOSE) return 0;  // the program decides
    // Command 1 is the item a test adds to the system menu. Other system commands go on to the
    // former procedure, which minimises and restores the window.
    if (message == WM_SYSCOMMAND && wParam == 1) return 0;
    return CallWindowProc(previous, hwnd, message, wParam, lParam);
}

BOOL ProgramFilter(MSG* msg) {
    // The key table comes first, so a key in it becomes a command before the dialog handling can
    // use it to move or press something. TRUE tells the loop that the message is used up.
    if (TranslateAccelerator(mainWindow, keys, msg)) return TRUE;
    return IsDialogMessage(mainWindow, msg);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTemplates();
        received.clear();
        mainWindow = CreateDialog(GetAppInstance(), "LayerMain", 0, nullptr);
        ASSERT_NE(mainWindow, 0u);
        // The former procedure is kept because MainProc passes on to it whatever it does not
        // answer itself.
        previous = SubclassWindow(mainWindow, MainProc);
        keys = LoadAccelerators(GetAppInstance(), "layerkeys");
        ASSERT_NE(keys, 0u);
        // Installed after the window and the key table exist, as the filter uses both.
        SetMainLoopFilter(ProgramFilter);
        ShowWindow(mainWindow, SW_SHOW);
        testdriver::Pump(0);
    }
    void TearDown() override {
        // The filter goes first, so that it is not called for a window already destroyed.
        SetMainLoopFilter(nullptr);
        DestroyWindow(mainWindow);
        EXPECT_FALSE(IsWindow(mainWindow));
        testdriver::Pump(0);
    }
    // Looks through everything since the list was last cleared, so a test that expects no message
    // has to clear it first.
    bool commanded(UINT message, WPARAM id) const {
        for (const Message& m : received)
            if (m.message == message && m.wParam == id) return true;
        return false;
    }
    testdriver::Ui ui;
};

TEST_F(MainWindowTest, AcceleratorsTakeCharactersAndVirtualKeysButNotGrayedCommands) {
    ui.key(mainWindow, 'E');
    ASSERT_TRUE(commanded(WM_COMMAND, 7));
    EXPECT_EQ(HIWORD(received.back().lParam), 1) << "an accelerator's command says so";
    ui.key(mainWindow, VK_F1);
    EXPECT_TRUE(commanded(WM_COMMAND, 901));
    ui.key(mainWindow, VK_DELETE, FSHIFT);
    EXPECT_TRUE(commanded(WM_COMMAND, 13));
    ui.key(mainWindow, 'E', FCONTROL);  // not the plain character
    // Command 7 may still be in the list from the first key press, and the checks for command 1
    // should start from nothing.
    received.clear();
    EnableMenuItem(GetMenu(mainWindow), 1, MF_GRAYED);
    ui.key(mainWindow, 'I');
    EXPECT_FALSE(commanded(WM_COMMAND, 1));
    // EnableMenuItem returns the state before the call, which shows that the item really was
    // grayed.
    EXPECT_EQ(EnableMenuItem(GetMenu(mainWindow), 1, MF_ENABLED), static_cast<int>(MF_GRAYED));
    ui.key(mainWindow, 'I');
    EXPECT_TRUE(commanded(WM_COMMAND, 1));
    // Enter presses the focused button, at first the default one.
    received.clear();
    ui.key(mainWindow, VK_RETURN);
    EXPECT_TRUE(commanded(WM_COMMAND, 147));
}

TEST_F(MainWindowTest, MenuPicksOpenThePopupFirstAndGrayedItemsDoNothing) {
    ui.menu(mainWindow, "&File", "E&xit");
    ASSERT_GE(received.size(), 3u);
    EXPECT_EQ(received[0].message, WM_INITMENU);
    EXPECT_EQ(received[0].wParam, GetMenu(mainWindow));
    EXPECT_EQ(received[1].message, WM_INITMENUPOPUP);
    EXPECT_EQ(received[1].wParam, GetSubMenu(GetMenu(mainWindow), 0));
    EXPECT_TRUE(commanded(WM_COMMAND, 7));
    // A pick from the menu has 0 in lParam, where an accelerator has 1 in the high word.
    EXPECT_EQ(received.back().lParam, 0);
    received.clear();
    EnableMenuItem(GetMenu(mainWindow), 7, MF_GRAYED);
    EXPECT_EQ(GetMenuState(GetMenu(mainWindow), 7, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    ui.menu(mainWindow, "&File", "Exit");
    EXPECT_FALSE(commanded(WM_COMMAND, 7));
    // A menu put on afresh works; taking it away leaves the window whole.
    ASSERT_TRUE(SetMenu(mainWindow, LoadMenu(GetAppInstance(), "layermenu")));
    ui.menu(mainWindow, "&File", "E&xit");
    EXPECT_TRUE(commanded(WM_COMMAND, 7));
    SetMenu(mainWindow, 0);
    EXPECT_EQ(GetMenu(mainWindow), 0u);
    // The window is sized with no menu left, so its layout has to work without a menu bar.
    SetWindowPos(mainWindow, 0, 0, 0, 300, 120, SWP_NOMOVE | SWP_NOZORDER);
    testdriver::Pump(0);
}

// The window hears that its menu opens (WM_INITMENU, the menu's handle)
// before the popup does, whichever way it opens; an accelerator whose
// command is an item of the menu opens it that way too, before the item is
// judged, and one that is not an item does not.
TEST_F(MainWindowTest, TheWindowIsToldItsMenuOpensWhicheverWayItOpens) {
    QMenuBar* bar = user::MenuBarWidget(mainWindow);
    QMenu* system = user::SystemMenuWidget(mainWindow);
    ASSERT_TRUE(bar && system);
    HMENU menu = GetMenu(mainWindow);
    HMENU systemMenu = GetSystemMenu(mainWindow, FALSE);
    // Returns what has come since the last call and empties the list, so each comparison covers
    // one step. Moves are left out because they are no part of a menu's opening.
    auto told = [&] {
        std::vector<std::pair<UINT, WPARAM>> sequence;
        for (const Message& m : received)
            if (m.message != WM_MOVE) sequence.emplace_back(m.message, m.wParam);
        received.clear();
        return sequence;
    };
    using Told = std::vector<std::pair<UINT, WPARAM>>;
    bar->setActiveAction(bar->actions().at(0));
    testdriver::Pump(0);
    EXPECT_EQ(told(), (Told{{WM_INITMENU, menu}, {WM_INITMENUPOPUP, GetSubMenu(menu, 0)}}));
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
    testdriver::Pump(0);
    received.clear();
    ui.key(mainWindow, VK_OEM_MINUS, FALT);
    // The system menu is its own popup, so both messages carry the same handle.
    EXPECT_EQ(told(), (Told{{WM_INITMENU, systemMenu}, {WM_INITMENUPOPUP, systemMenu}}));
    system->close();
    testdriver::Pump(0);
    received.clear();
    ui.key(mainWindow, 'E');
    // Command 7 is an item of the menu, so the window hears of the menu first, but no popup opens
    // and there is no WM_INITMENUPOPUP. Command 13 below is not an item and comes alone.
    EXPECT_EQ(told(), (Told{{WM_INITMENU, menu}, {WM_COMMAND, 7}}));
    ui.key(mainWindow, VK_DELETE, FSHIFT);
    EXPECT_EQ(told(), (Told{{WM_COMMAND, 13}}));
}

TEST_F(MainWindowTest, TheSystemMenuCarriesItsOwnItemsAndTheProgramsAdded) {
    HMENU system = GetSystemMenu(mainWindow, FALSE);
    ASSERT_NE(system, 0u);
    AppendMenu(system, MF_SEPARATOR, 0, nullptr);
    AppendMenu(system, MF_STRING, 1, "Check in...");
    ui.systemMenu(mainWindow, "Check in...");
    EXPECT_TRUE(commanded(WM_SYSCOMMAND, 1));
    EnableMenuItem(system, 1, MF_GRAYED);
    received.clear();
    ui.systemMenu(mainWindow, "Check in...");
    EXPECT_FALSE(commanded(WM_SYSCOMMAND, 1));

    ui.systemMenu(mainWindow, "Minimize");
    EXPECT_TRUE(IsIconic(mainWindow));
    ui.systemMenu(mainWindow, "Restore");
    EXPECT_FALSE(IsIconic(mainWindow));
    ui.systemMenu(mainWindow, "Close");
    EXPECT_TRUE(commanded(WM_CLOSE, 0));
    EXPECT_TRUE(IsWindow(mainWindow));
}

TEST_F(MainWindowTest, LeftAndRightGoRoundTheMenusAndTheSystemMenu) {
    QMenuBar* bar = user::MenuBarWidget(mainWindow);
    QMenu* system = user::SystemMenuWidget(mainWindow);
    ASSERT_TRUE(bar && system);
    QMenu* file = bar->actions().at(0)->menu();
    QMenu* help = bar->actions().at(1)->menu();
    // Gives the key to the open menu, lets the loop carry out the change, and returns the menu
    // that is open afterwards, or null if there is none.
    auto press = [](QMenu* menu, Qt::Key key) {
        QTest::keyClick(menu, key);
        testdriver::Pump(0);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    auto highlighted = [](QMenu* menu) { return menu->activeAction() ? menu->activeAction()->text().toStdString() : ""; };
    bar->setActiveAction(bar->actions().at(0));
    testdriver::Pump(0);
    ASSERT_EQ(QApplication::activePopupWidget(), file);
    // The round is system menu, File, Help and back to the system menu. Left from File reaches the
    // system menu, and Left again reaches Help at the other end.
    ASSERT_EQ(press(file, Qt::Key_Left), system);
    EXPECT_EQ(highlighted(system), "Mi&nimize") << "the first item that can be chosen";
    EXPECT_EQ(press(system, Qt::Key_Left), help);
    EXPECT_EQ(highlighted(help), "&Contents\tF1");
    EXPECT_EQ(press(help, Qt::Key_Right), system);
    EXPECT_EQ(press(system, Qt::Key_Right), file);
    EXPECT_EQ(press(file, Qt::Key_Right), help) << "between the bar's menus as before";
    press(help, Qt::Key_Escape);
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
    testdriver::Pump(0);

    // The system menu's key, which window managers leave to the program.
    ui.key(mainWindow, VK_OEM_MINUS, FALT);
    EXPECT_EQ(QApplication::activePopupWidget(), system);
    EXPECT_EQ(highlighted(system), "Mi&nimize");
    system->close();
    testdriver::Pump(0);
}

TEST_F(MainWindowTest, MovesAreReportedAndTheRectangleFollows) {
    // The zeros for width and height are ignored because of SWP_NOSIZE, so only the position
    // changes.
    SetWindowPos(mainWindow, 0, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    testdriver::Pump(0);
    EXPECT_TRUE(commanded(WM_MOVE, 0));
    RECT r;
    ASSERT_TRUE(GetWindowRect(mainWindow, &r));
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 90);
    SetWindowText(mainWindow, "Quillmark - [tools]");
    EXPECT_EQ(GetWindowString(mainWindow), "Quillmark - [tools]");
}

TEST_F(MainWindowTest, TheSessionEndsOnlyWhenEveryWindowAgrees) {
    refuseEnd = false;
    EXPECT_TRUE(testdriver::EndSession());
    refuseEnd = true;
    EXPECT_FALSE(testdriver::EndSession());
    // Put back because the flag outlives this test.
    refuseEnd = false;
}

}  // namespace
}  // namespace layertest
