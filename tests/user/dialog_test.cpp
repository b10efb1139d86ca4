// The dialog manager and its controls, as a user drives them.
#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QInputMethodEvent>

#include "platform/user/window_table.h"
#include "tests/user/layer_fixture.h"

namespace layertest {
namespace {

// These tests play a user and a program on one dialog: a lambda drives it with clicks, keys and
// typed text while the modal call runs, and checks its controls between steps. RunLayerDialog
// opens the dialog and returns its result; tests needing nested dialogs or message boxes register
// their steps on a testdriver::Ui before the blocking call. What the dialog procedure received is
// kept in the shared seen() record, which the tests that start a scripted LayerTest run themselves
// clear first. A script has to end its dialog, here mostly by clicking IDCANCEL or IDOK as the
// last step.
TEST(Lists, SortWithoutRegardToCaseAndFindByPrefix) {
    RunLayerDialog([](Dialog& d) {
        EXPECT_EQ(d.items(Available), (Items{"alpha", "Beta", "gamma", "Zeta"}));
        HWND list = d.item(Available);
        auto text = [](const char* t) { return reinterpret_cast<LPARAM>(t); };
        // An index of -1 starts the search at the top. The sorted order puts Beta at 1, and an
        // exact search refuses the mere prefix "bet" that LB_FINDSTRING would accept.
        EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text("BETA")), 1);
        EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text("bet")), LB_ERR);
        EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), text("ZE")), 3);
        // A search after an index goes round to the top.
        EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 3, text("a")), 0);
        EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), text("g")), 2);
        EXPECT_EQ(d.selected(Available), "gamma");
        // The program's own selection is silent.
        EXPECT_FALSE(seen().notificationSeen(Available, LBN_SELCHANGE));
        // The return value is the number of items left: four less "gamma" is three. Deleting the
        // selected item leaves no selection rather than passing it to a neighbour.
        EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 2, 0), 3);
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
        d.click(IDCANCEL);
    });
}

TEST(Lists, DoubleClickMovesAndTheOkRuleFollowsAtOnce) {
    int result = RunLayerDialog([](Dialog& d) {
        d.type(Comment, "fix");
        // A comment alone is not enough for OK; the Selected list is still empty.
        EXPECT_FALSE(d.enabled(IDOK));
        d.doubleClick(Available, "Beta");
        EXPECT_EQ(d.items(Selected), Items{"Beta"});
        EXPECT_EQ(d.items(Available), (Items{"alpha", "gamma", "Zeta"}));
        EXPECT_TRUE(d.enabled(IDOK)) << "OK must follow the list without further input";
        d.doubleClick(Selected, "Beta");
        EXPECT_EQ(d.items(Available), (Items{"alpha", "Beta", "gamma", "Zeta"}));
        EXPECT_FALSE(d.enabled(IDOK));
        d.doubleClick(Available, "Zeta");
        d.click(IDOK);
    });
    EXPECT_EQ(result, 1);
    // WM_COMMAND: the id in wParam, the control's handle and the code in lParam.
    bool packed = false;
    // One click sequence sends several notifications, so the loop looks for one that fits instead
    // of checking a fixed position.
    for (const Command& c : seen().commands)
        if (LOWORD(c.wParam) == Available && HIWORD(c.lParam) == LBN_DBLCLK && LOWORD(c.lParam) != 0) packed = true;
    EXPECT_TRUE(packed);
    EXPECT_TRUE(seen().notificationSeen(Available, LBN_SELCHANGE));
}

TEST(Buttons, CheckBoxesAndRadiosLeaveTheirStateToTheProgram) {
    RunLayerDialog([](Dialog& d) {
        // With toggles off the procedure gets the click but does not answer it with a new check
        // state, so a mark appearing here could only come from the control itself.
        seen().toggles = false;
        d.click(NewCheck);
        EXPECT_TRUE(seen().notificationSeen(NewCheck, BN_CLICKED));
        EXPECT_FALSE(d.checked(NewCheck)) << "a click alone must not check it";
        seen().toggles = true;
        d.click(NewCheck);
        EXPECT_TRUE(d.checked(NewCheck));
        d.key(NewCheck, VK_SPACE);  // the keyboard's click
        EXPECT_FALSE(d.checked(NewCheck));
        // Choosing one radio has to clear the other, so both are read before and after the click.
        EXPECT_TRUE(d.checked(LockRadio));
        d.click(UnlockRadio);
        EXPECT_TRUE(d.checked(UnlockRadio));
        EXPECT_FALSE(d.checked(LockRadio));
        d.click(IDCANCEL);
    });
}

TEST(Edits, TypedTextIsLowerCasedAndCutAtTheLimit) {
    RunLayerDialog([](Dialog& d) {
        // The limit is 8: "fix the " with its trailing blank fills it exactly, and the rest is
        // dropped and reported by EN_MAXTEXT.
        d.type(Comment, "Fix The PARSER");
        EXPECT_EQ(d.text(Comment), "fix the ");
        EXPECT_TRUE(seen().notificationSeen(Comment, EN_MAXTEXT));
        EXPECT_TRUE(seen().notificationSeen(Comment, EN_CHANGE));
        // The program's own text is not held to the typing limit.
        SetDlgItemText(d.hwnd(), Comment, "Longer Than Eight");
        // All 17 characters stay, and so do the capitals: neither the limit nor the lower-casing
        // touches text set by the program.
        EXPECT_EQ(d.text(Comment), "Longer Than Eight");
        d.clear(Comment);
        EXPECT_EQ(d.text(Comment), "");
        d.click(IDCANCEL);
    });
}

// The limit counts bytes, as the program's widths do: a name typed with
// accents never holds more than the program keeps of it.
TEST(Edits, TheLimitCountsBytesWhateverMakesTheLetters) {
    RunLayerDialog([](Dialog& d) {
        // Six letters are typed, but é, é and à take two bytes each: 2+1+2+1+2 makes 8, so the
        // second À finds no room.
        d.type(Comment, "\xC3\x89T\xC3\x89S\xC3\x80\xC3\x80");  // ÉTÉSÀÀ
        EXPECT_EQ(d.text(Comment), "\xC3\xA9t\xC3\xA9s\xC3\xA0");  // 8 bytes: étésà
        EXPECT_TRUE(seen().notificationSeen(Comment, EN_MAXTEXT));
        // The first four letters take 6 bytes and à would end at byte 8, past the 7 asked for, so
        // it is left out whole instead of being cut in half.
        EXPECT_EQ(GetDlgItemString(d.hwnd(), Comment, 7), "\xC3\xA9t\xC3\xA9s");
        // Five bytes hold four of text and the closing zero. "ét" takes 3, and the next é would
        // need bytes 4 and 5, so the copy stops at 3 and returns that count.
        char buffer[5];
        EXPECT_EQ(GetDlgItemText(d.hwnd(), Comment, buffer, sizeof buffer), 3);
        EXPECT_STREQ(buffer, "\xC3\xA9t");
        // A letter an input method composes is held to the same limit.
        QWidget* edit = user::WidgetOf(d.item(Comment));
        d.clear(Comment);
        // Seven bytes leave one free, which is too little for the two-byte letter committed next.
        d.type(Comment, "abcdefg");
        QInputMethodEvent composed;
        composed.setCommitString(QString::fromUtf8("\xC3\x9C"));  // Ü: two bytes, one left
        // The event goes straight to the widget, past the key messages, so the limit must also
        // hold on this path. sendEvent returns after delivery, so the text can be read at once.
        QApplication::sendEvent(edit, &composed);
        EXPECT_EQ(d.text(Comment), "abcdefg");
        d.clear(Comment);
        QApplication::sendEvent(edit, &composed);
        EXPECT_EQ(d.text(Comment), "\xC3\xBC") << "lower-cased like typed text";
        d.click(IDCANCEL);
    });
}

TEST(Combos, TheUsersChoiceNotifiesAndTheProgramsDoesNot) {
    RunLayerDialog([](Dialog& d) {
        EXPECT_EQ(d.items(Project), (Items{"Apps", "base", "tools"}));
        // Index 2 is "tools" in the sorted list. This has to come before the user's choice below,
        // or the check for silence would find that choice's notification.
        SendDlgItemMessage(d.hwnd(), Project, CB_SETCURSEL, 2, 0);
        EXPECT_EQ(d.selected(Project), "tools");
        EXPECT_FALSE(seen().notificationSeen(Project, CBN_SELCHANGE));
        d.select(Project, "base");
        EXPECT_EQ(d.selected(Project), "base");
        EXPECT_TRUE(seen().notificationSeen(Project, CBN_SELCHANGE));
        EXPECT_EQ(GetDlgItemString(d.hwnd(), Project), "base");
        d.click(IDCANCEL);
    });
}

// Entries the program adds select nothing, and a selection survives any run
// of adds, with redrawing off or on.
TEST(Combos, AddingNeverChangesTheSelection) {
    RunLayerDialog([](Dialog& d) {
        // Messages without a string leave text null, which sends an lParam of 0.
        auto send = [&](UINT message, WPARAM wParam = 0, const char* text = nullptr) {
            return SendDlgItemMessage(d.hwnd(), Project, message, wParam, reinterpret_cast<LPARAM>(text));
        };
        EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
        send(CB_RESETCONTENT);
        EXPECT_EQ(send(CB_ADDSTRING, 0, "tools"), 0);
        EXPECT_EQ(send(CB_GETCURSEL), CB_ERR) << "the first entry of an empty box is not chosen";
        EXPECT_EQ(d.selected(Project), "");
        send(WM_SETREDRAW, FALSE);
        send(CB_ADDSTRING, 0, "apps");
        send(WM_SETREDRAW, TRUE);
        EXPECT_EQ(send(CB_GETCURSEL), CB_ERR);
        // "apps" sorted in before "tools", which therefore now stands at index 1.
        send(CB_SETCURSEL, 1);
        send(WM_SETREDRAW, FALSE);
        send(CB_ADDSTRING, 0, "Base");
        send(CB_ADDSTRING, 0, "zeta");
        send(WM_SETREDRAW, TRUE);
        // "Base" goes in at 1 and pushes "tools" from 1 to 2, while "zeta" lands behind it. The
        // selection follows the entry, not the number.
        EXPECT_EQ(send(CB_GETCURSEL), 2);
        EXPECT_EQ(d.selected(Project), "tools");
        EXPECT_EQ(d.items(Project), (Items{"apps", "Base", "tools", "zeta"}));
        d.click(IDCANCEL);
    });
}

// One way to end the dialog: act runs while it is open, and result is what the modal call must
// then return.
struct KeyCase {
    const char* name;
    std::function<void(Dialog&)> act;
    int result;
};

TEST(Keyboard, EscapeCloseAndEnterEndTheDialogAsTheProcedureSays) {
    const KeyCase cases[] = {
        {"Escape", [](Dialog& d) { d.key(Comment, VK_ESCAPE); }, 0},
        {"Close", [](Dialog& d) { d.close(); }, 0},
        {"Enter on the default button",
         [](Dialog& d) {
             d.type(Comment, "x");
             d.key(Comment, VK_RETURN);  // OK is disabled: nothing happens
             EXPECT_TRUE(d.isOpen());
             // Moving an item completes what OK needs, so the same Enter that did nothing above
             // now ends the dialog with 1.
             d.doubleClick(Available, "alpha");
             d.key(Comment, VK_RETURN);
         },
         1},
        {"Enter on a focused push button", [](Dialog& d) { d.key(IDCANCEL, VK_RETURN); }, 0},
    };
    // Each case opens a dialog of its own, so nothing typed or moved in one carries over to the
    // next.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunLayerDialog(c.act), c.result);
    }
}

TEST(Keyboard, TabMovesAmongTabStopsAndTheFirstHasTheFocus) {
    RunLayerDialog([](Dialog& d) {
        EXPECT_TRUE(d.hasFocus(Available));
        d.key(Available, VK_TAB);
        EXPECT_TRUE(d.hasFocus(Selected));
        d.key(Selected, VK_TAB);
        EXPECT_TRUE(d.hasFocus(NewCheck));
        // FSHIFT turns Tab round: from the check box back to the Selected list.
        d.key(NewCheck, VK_TAB, FSHIFT);
        EXPECT_TRUE(d.hasFocus(Selected));
        // Typing goes to the focused edit through the message loop.
        d.key(Comment, 'A');
        d.key(Comment, 'B', FSHIFT);
        EXPECT_EQ(d.text(Comment), "ab");
        d.click(IDCANCEL);
    });
}

TEST(Modal, ANestedDialogDisablesItsOwnerUntilItEnds) {
    testdriver::Ui ui;
    // Set by the outer dialog's step and read by the nested one, so both lambdas capture it by
    // reference.
    HWND outer = 0;
    ui.onDialog("LayerTest", [&](Dialog& d) {
        outer = d.hwnd();
        // The nested dialog runs inside this click, which returns only after it has ended; the
        // lines below therefore see its result and the owner enabled again.
        d.click(NestedButton);
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(seen().nestedResult, 7);
        EXPECT_TRUE(d.enabled(IDCANCEL));
        d.click(IDCANCEL);
    });
    ui.onDialog("Nested", [&](Dialog& nested) {
        EXPECT_FALSE(IsWindowEnabled(outer));
        Dialog(outer).close();  // a disabled owner's Close does nothing
        EXPECT_TRUE(IsWindow(outer));
        EXPECT_TRUE(nested.isOpen());
        EXPECT_EQ(nested.caption(), "Nested");
        nested.click(IDOK);
    });
    LoadTemplates();
    seen() = Seen{};
    // The lower-case name finds the template too, since resource names are matched without regard
    // to case. The result is 0 because the outer step ends with Cancel.
    EXPECT_EQ(BWCCModalDialog(GetAppInstance(), "layertest", 0, LayerDialogProc), 0);
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_FALSE(IsWindow(outer));
}

TEST(Modal, AMissingTemplateGivesMinusOne) {
    // The two calls report failure differently: the modal one gives -1, as 0 is an ordinary
    // result, and the modeless one gives 0, which is no window handle.
    EXPECT_EQ(BWCCModalDialog(GetAppInstance(), "NoSuchTemplate", 0, LayerDialogProc), -1);
    EXPECT_EQ(BWCCModelessDialog(GetAppInstance(), "NoSuchTemplate", 0, nullptr), 0u);
}

TEST(MessageBoxes, AScriptedBoxIsAnsweredAndSeen) {
    testdriver::Ui ui;
    ui.onDialog("LayerTest", [](Dialog& d) {
        // The message box opens and is answered inside this click, so the step registered for it
        // must already be in place.
        d.click(IDHELP);
        d.click(IDCANCEL);
    });
    ui.onMessage("Help is not written", IDNO);
    LoadTemplates();
    seen() = Seen{};
    BWCCModalDialog(GetAppInstance(), "LayerTest", 0, LayerDialogProc);
    EXPECT_EQ(seen().messageResult, IDNO);
    // An assertion that stops the test, because the lines below index the first message.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Quillmark");
    EXPECT_EQ(ui.messages()[0].type, MB_YESNO | MB_ICONQUESTION);
}

// A letter alone presses the button it marks; one that marks none, or one
// held with Ctrl, leaves the box open for Enter (the first button).
TEST(MessageBoxes, ButtonLettersAnswerTheBoxWithOrWithoutAlt) {
    // staysOpen is checked right after the key. Where it is true, result is the answer of the
    // Enter that follows, not of the key: Ctrl+N on a Yes/No box leaves it open, and Enter then
    // gives IDYES.
    struct Case {
        UINT type;
        UINT key;
        BYTE modifiers;
        bool staysOpen;
        int result;
    };
    const Case cases[] = {
        {MB_YESNO, 'Y', 0, false, IDYES},
        {MB_YESNO, 'N', 0, false, IDNO},
        {MB_YESNOCANCEL, 'N', FSHIFT, false, IDNO},
        {MB_YESNOCANCEL, 'Y', FALT, false, IDYES},
        {MB_YESNO, 'N', FALT, false, IDNO},
        {MB_YESNO, 'C', 0, true, IDYES},
        {MB_YESNO, 'N', FCONTROL, true, IDYES},
        {MB_OKCANCEL, 'C', 0, true, IDOK},
        {MB_OK, 'O', 0, true, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", key " << static_cast<char>(c.key) << ", modifiers "
                                        << int(c.modifiers));
        testdriver::Ui ui;
        ui.onMessage("Overwrite", [&](Dialog& box) {
            box.key(0, c.key, c.modifiers);
            // With Alt the button's own shortcut clicks it once its press has shown.
            for (int i = 0; i < 50 && (c.modifiers & FALT) && box.isOpen(); ++i) testdriver::Pump(10);
            EXPECT_EQ(box.isOpen(), c.staysOpen);
            // A box left open must still be ended by this step. The IDs expected then are those of
            // the first button, which shows that the earlier key changed no choice.
            if (box.isOpen()) box.key(0, VK_RETURN);
        });
        EXPECT_EQ(BWCCMessageBox(0, "Overwrite the file?", "Quillmark", c.type | MB_ICONQUESTION), c.result);
        EXPECT_TRUE(ui.scriptDone());
    }
}

TEST(MessageBoxes, ALetterForTheDisabledOwnerNeitherAnswersTheBoxNorReachesTheOwner) {
    testdriver::Ui ui;
    HWND owner = 0;
    ui.onDialog("LayerTest", [&](Dialog& d) {
        // The handle has to be stored before the click on Help, since the box's step uses it while
        // that click is still running.
        owner = d.hwnd();
        d.click(IDHELP);
        d.click(IDCANCEL);
    });
    ui.onMessage("Help is not written", [&](Dialog& box) {
        // The letter is aimed at the owner's check box while the box is up. The same letter sent
        // to the box afterwards does answer it, so N itself is not what was refused.
        Dialog(owner).key(NewCheck, 'N');
        EXPECT_TRUE(box.isOpen());
        EXPECT_FALSE(Dialog(owner).checked(NewCheck));
        box.key(0, 'N');
    });
    LoadTemplates();
    seen() = Seen{};
    BWCCModalDialog(GetAppInstance(), "LayerTest", 0, LayerDialogProc);
    EXPECT_EQ(seen().messageResult, IDNO);
    EXPECT_FALSE(seen().notificationSeen(NewCheck, BN_CLICKED));
}

TEST(MessageBoxes, AnUnexpectedBoxFailsTheTestAndIsCancelled) {
    int result = 0;
    // The macro passes only if the call raises exactly one non-fatal failure containing this text.
    // A box with only an OK button has no Cancel to return, so even a cancelled one gives IDOK.
    EXPECT_NONFATAL_FAILURE(result = BWCCMessageBox(0, "Surprise", "Quillmark", MB_OK | MB_ICONHAND),
                            "unexpected message box");
    EXPECT_EQ(result, IDOK);
}

TEST(Timers, TimersPostToTheirWindowAndTheSupplyRunsOut) {
    RunLayerDialog([](Dialog& d) {
        d.click(TimerButton);
        // The wait ends at the first tick and gives up after 200 rounds, so a timer that never
        // fires fails the test instead of hanging it.
        for (int i = 0; i < 200 && seen().timers == 0; ++i) testdriver::Pump(10);
        EXPECT_GT(seen().timers, 0);
        EXPECT_TRUE(KillTimer(d.hwnd(), 5));
        // The count is taken after KillTimer and compared after more pumping, so a tick arriving
        // late from the ended timer would show.
        int before = seen().timers;
        testdriver::Pump(40);
        EXPECT_EQ(seen().timers, before);
        SetTimerSupply(0);
        EXPECT_EQ(SetTimer(d.hwnd(), 6, 10), 0u);
        // The supply outlives a single call, so it is raised again before SetTimer is expected to
        // succeed.
        SetTimerSupply(16);
        EXPECT_NE(SetTimer(d.hwnd(), 6, 10), 0u);
        d.click(IDCANCEL);
    });
}

// The procedure that NoDigits took the place of. A window procedure is a plain function and can
// capture nothing, so it is kept outside the test.
LRESULT (*replaced)(HWND, UINT, WPARAM, LPARAM) = nullptr;

// Digits are swallowed by returning 0 without passing them on. Every other message must go to the
// replaced procedure, or the edit would lose its own behaviour.
LRESULT NoDigits(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR && wParam >= '0' && wParam <= '9') return 0;
    return CallWindowProc(replaced, hwnd, message, wParam, lParam);
}

TEST(Subclassing, AReplacedProcedureSeesEveryMessageFirst) {
    RunLayerDialog([](Dialog& d) {
        replaced = SubclassWindow(d.item(Comment), NoDigits);
        ASSERT_NE(replaced, nullptr);
        // The digits never reach the edit, so of "a1b2" only "ab" is left.
        d.type(Comment, "a1b2");
        EXPECT_EQ(d.text(Comment), "ab");
        d.click(IDCANCEL);
    });
}

}  // namespace
}  // namespace layertest
