// The keyboard in dialogs beyond Tab and Enter: Enter and Space on a list
// item where the list asks for them, F1, Tab into a group of radio buttons.
#include <string>
#include <vector>

#include "tests/user/layer_fixture.h"
#include "tests/user/message_sequence.h"

namespace layertest {
namespace {

std::vector<std::string> ListNotifications() {
    std::vector<std::string> names;
    for (const Command& c : seen().commands) {
        int id = LOWORD(c.wParam);
        WORD code = HIWORD(c.lParam);
        if (id != Available && id != Selected) continue;
        names.push_back(std::to_string(id) + (code == LBN_DBLCLK ? " double-click" : code == LBN_SELCHANGE ? " selection" : " other"));
    }
    return names;
}

TEST(Keyboard, EnterAndSpaceOnAnItemAreADoubleClickWhereTheListAsksForThem) {
    int result = RunLayerDialog([](Dialog& d) {
        // Available asks for them: the item with the focus becomes the
        // selection, then the double-click moves it.
        d.key(Available, VK_RETURN);
        EXPECT_EQ(d.items(Selected), Items{"alpha"});
        EXPECT_TRUE(d.isOpen()) << "Enter was not taken for OK";
        EXPECT_TRUE(InOrder(ListNotifications(), {{"21 selection"}, {"21 double-click"}}));
        // The focus stays on the row, so the next key takes the next item.
        d.key(Available, VK_SPACE);
        EXPECT_EQ(d.items(Selected), (Items{"alpha", "Beta"}));
        EXPECT_EQ(d.items(Available), (Items{"gamma", "Zeta"}));
        // Selected does not ask: Space selects, Enter is the default button.
        d.key(Selected, VK_SPACE);
        EXPECT_EQ(d.selected(Selected), "alpha");
        EXPECT_EQ(d.items(Selected).size(), 2u);
        d.type(Comment, "x");
        d.key(Selected, VK_RETURN);
    });
    EXPECT_EQ(result, 1);
    // Where no item has the focus (the list is empty), Enter is OK's again.
    result = RunLayerDialog([](Dialog& d) {
        d.type(Comment, "x");
        for (int i = 0; i < 4; ++i) d.key(Available, VK_SPACE);
        ASSERT_TRUE(d.items(Available).empty());
        EXPECT_TRUE(d.isOpen());
        d.key(Available, VK_RETURN);
    });
    EXPECT_EQ(result, 1);
}

TEST(Keyboard, TheArrowKeysChooseAListOrComboItemAndTellTheDialog) {
    RunLayerDialog([](Dialog& d) {
        d.key(Available, VK_DOWN);  // the focus was on the first item
        EXPECT_EQ(d.selected(Available), "Beta");
        EXPECT_TRUE(seen().notificationSeen(Available, LBN_SELCHANGE));
        d.key(Available, VK_END);
        EXPECT_EQ(d.selected(Available), "Zeta");
        // Filled afresh while it has the focus (a directory entered), the
        // list goes on from its first item: End reaches the last.
        HWND list = d.item(Available);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (const char* name : {"one", "three", "two"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        d.key(Available, VK_END);
        EXPECT_EQ(d.selected(Available), "two");
        // A closed drop-down list takes them too, and tells the same way.
        SendDlgItemMessage(d.hwnd(), Project, CB_SETCURSEL, 0, 0);
        d.key(Project, VK_DOWN);
        EXPECT_EQ(d.selected(Project), "base");
        EXPECT_TRUE(seen().notificationSeen(Project, CBN_SELCHANGE));
        d.click(IDCANCEL);
    });
}

TEST(Keyboard, F1PressesTheHelpButtonWhereThereIsOne) {
    testdriver::Ui ui;
    ui.onMessage("Help is not written yet", IDNO);
    RunLayerDialog([](Dialog& d) {
        d.key(Comment, VK_F1);
        EXPECT_TRUE(seen().notificationSeen(IDHELP, BN_CLICKED));
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    // The nested dialog has no Help button: F1 does nothing there.
    ui.onDialog("Nested", [](Dialog& nested) {
        nested.key(IDOK, VK_F1);
        EXPECT_TRUE(nested.isOpen());
        nested.click(IDOK);
    });
    RunLayerDialog([](Dialog& d) {
        d.click(NestedButton);
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
}

TEST(Keyboard, ADialogThatSpaceOpensHasTheKeyboardOfADialog) {
    // Space presses a button as its key goes up; the dialog the button opens
    // runs inside that key's delivery and must still see its own keys.
    testdriver::Ui ui;
    ui.onDialog("Nested", [](Dialog& nested) {
        nested.key(IDOK, VK_ESCAPE);
        EXPECT_FALSE(nested.isOpen()) << "Escape reached the dialog's Cancel";
    });
    RunLayerDialog([](Dialog& d) {
        d.key(NestedButton, VK_SPACE);
        EXPECT_EQ(seen().nestedResult, 0);
        d.key(Comment, 'A');
        EXPECT_EQ(d.text(Comment), "a") << "the outer dialog's keys as before";
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
}

TEST(Keyboard, TabIntoAGroupOfRadioButtonsLandsOnItsCheckedOne) {
    RunLayerDialog([](Dialog& d) {
        d.key(NewCheck, VK_TAB);
        EXPECT_TRUE(d.hasFocus(LockRadio)) << "the group's first button, checked at opening";
        d.click(UnlockRadio);
        ASSERT_TRUE(d.checked(UnlockRadio));
        d.key(NewCheck, VK_TAB);
        EXPECT_TRUE(d.hasFocus(UnlockRadio));
        d.key(Comment, VK_TAB, FSHIFT);
        EXPECT_TRUE(d.hasFocus(UnlockRadio));
        d.key(UnlockRadio, VK_TAB);
        EXPECT_TRUE(d.hasFocus(Comment)) << "Tab leaves the group";
        d.key(UnlockRadio, VK_TAB, FSHIFT);
        EXPECT_TRUE(d.hasFocus(NewCheck)) << "and so does Shift+Tab from its checked button";
        d.click(IDCANCEL);
    });
}

}  // namespace
}  // namespace layertest
