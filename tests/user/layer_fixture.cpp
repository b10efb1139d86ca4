/*
 * Supplies the small dialogs the user tests drive, and the procedure behind the main one.
 * RunLayerDialog registers the resource script, resets the shared record and runs the LayerTest
 * template with the test's handler. LayerDialogProc adds each WM_COMMAND to that record before
 * acting on it, so a handler reads through seen() what the dialog was told. Tests that open
 * another template by name call LoadTemplates first.
 */
#include "tests/user/layer_fixture.h"

namespace layertest {

namespace {

// The control numbers are repeated as constants in the header, so change both together. List 21
// has LBS_WANTRETURN and list 133 does not, a difference the keyboard tests rely on. WS_GROUP on
// 142 and again on 19 bounds the radio pair 142 and 143.
const char* Script = R"(
LayerTest DIALOG 20, 20, 262, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CLASS "bordlg"
CAPTION "Layer test"
FONT 8, "Helv"
BEGIN
  LTEXT "Files in:", -1, 8, 6, 32, 8
  LTEXT "", 22, 42, 6, 140, 8
  CONTROL "", 21, "LISTBOX", LBS_SORT | LBS_NOTIFY | LBS_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 20, 84, 80
  CONTROL "", 133, "LISTBOX", LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 98, 20, 84, 80
  CONTROL "&New", 141, "BorCheck", BS_CHECKBOX | WS_TABSTOP, 8, 106, 44, 10
  CONTROL "&Lock", 142, "BorRadio", BS_RADIOBUTTON | WS_TABSTOP | WS_GROUP, 60, 106, 40, 10
  CONTROL "&Unlock", 143, "BorRadio", BS_RADIOBUTTON, 104, 106, 44, 10
  CONTROL "", 19, "EDIT", ES_LEFT | ES_LOWERCASE | WS_BORDER | WS_TABSTOP | WS_GROUP, 8, 124, 100, 12
  CONTROL "", 30, "COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 114, 124, 68, 60
  CONTROL "", 23, "BorShade", BSS_GROUP, 4, 16, 182, 88
  CONTROL "", 24, "BorShade", BSS_VDIP, 188, 4, 4, 142
  CONTROL "Button", 1, "BorBtn", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 198, 6, 56, 26
  CONTROL "Button", 2, "BorBtn", BS_PUSHBUTTON | WS_TABSTOP, 198, 36, 56, 26
  CONTROL "Button", 998, "BorBtn", BS_PUSHBUTTON | WS_TABSTOP, 198, 66, 56, 26
  CONTROL "Ne&sted", 110, "BorBtn", BS_PUSHBUTTON | WS_TABSTOP, 198, 100, 56, 16
  CONTROL "&Timer", 111, "BorBtn", BS_PUSHBUTTON | WS_TABSTOP, 198, 120, 56, 16
END

LayerMain DIALOG 10, 10, 160, 40
STYLE WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
CLASS "bordlg"
MENU LayerMenu
BEGIN
  CONTROL "&Go", 147, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 10, 60, 16
  CONTROL "&Stop", 148, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 80, 10, 60, 16
END

LayerMenu MENU
BEGIN
  POPUP "&File"
  BEGIN
    MENUITEM "&Check in...", 1
    MENUITEM SEPARATOR
    MENUITEM "E&xit", 7
  END
  POPUP "&Help"
  BEGIN
    MENUITEM "&Contents\tF1", 901
  END
END

LayerKeys ACCELERATORS
BEGIN
  "e", 7
  "i", 1
  VK_F1, 901, VIRTKEY
  VK_DELETE, 13, VIRTKEY, SHIFT
END

LayerText DIALOG 10, 10, 200, 100
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME
CLASS "bordlg"
BEGIN
  CONTROL "", 150, "EDIT", ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 4, 4, 192, 70
  CONTROL "", 102, "BorShade", BSS_HDIP, 0, 76, 200, 4
  CONTROL "Button", 1, "BorBtn", BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 80, 60, 18
END

LayerNested DIALOG 40, 40, 120, 50
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CLASS "bordlg"
CAPTION "Nested"
BEGIN
  LTEXT "A dialog above the other.", -1, 8, 8, 104, 8
  CONTROL "Button", 1, "BorBtn", BS_DEFPUSHBUTTON | WS_TABSTOP, 32, 24, 56, 20
END
)";

// Ends with 7 for OK and 0 for Cancel; 7 is not OK's own id, so a caller can tell the value given
// to EndDialog from the button pressed.
BOOL NestedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam) == IDOK ? 7 : 0);
        return TRUE;
    }
    return FALSE;
}

// Moves the selected item. The text is copied out before the delete, which would otherwise lose
// it, and LB_GETTEXT takes no length, so an item must fit 127 characters and its terminator.
void MoveCurrent(HWND dialog, int target, int source) {
    LRESULT index = SendDlgItemMessage(dialog, source, LB_GETCURSEL, 0, 0);
    // With nothing selected, both lists stay as they are.
    if (index == LB_ERR) return;
    char text[128];
    SendDlgItemMessage(dialog, source, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    SendDlgItemMessage(dialog, source, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendDlgItemMessage(dialog, target, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

}  // namespace

// One record for the whole process; a reset assigns into it, so references to it stay valid.
Seen& seen() {
    static Seen s;
    return s;
}

// Registers the script once per process. A failed ASSERT returns from this function only: the
// caller carries on, and loaded stays false, so the next call tries again.
void LoadTemplates() {
    static bool loaded = false;
    if (loaded) return;
    ResourceError error;
    ASSERT_TRUE(AddResourceScript(Script, "layer_test.rc", &error)) << error.text();
    loaded = true;
}

// Because the OK state is worked out again on each later message, no branch below has to update
// it. With a comment typed but Selected empty, 0 > 0 is false and OK is disabled. The GetDlgItem
// test covers messages that come while there is no OK button.
BOOL LayerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The OK rule, before every message: files chosen and a comment typed.
    if (message != WM_INITDIALOG && GetDlgItem(dialog, IDOK))
        EnableWindow(GetDlgItem(dialog, IDOK), SendDlgItemMessage(dialog, Selected, LB_GETCOUNT, 0, 0) > 0 &&
                                                    GetWindowTextLength(GetDlgItem(dialog, Comment)) > 0);
    switch (message) {
    case WM_INITDIALOG:
        // Added out of order on purpose of the sort: LBS_SORT makes it alpha, Beta, gamma, Zeta,
        // ignoring case, which is the order the tests expect.
        for (const char* name : {"Zeta", "alpha", "gamma", "Beta"})
            SendDlgItemMessage(dialog, Available, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        for (const char* name : {"tools", "Apps", "base"})
            SendDlgItemMessage(dialog, Project, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendDlgItemMessage(dialog, Comment, EM_LIMITTEXT, 8, 0);
        // These are not automatic radio buttons, so the procedure must check one and clear the
        // other, here and on a click.
        CheckRadioButton(dialog, LockRadio, UnlockRadio, LockRadio);
        return TRUE;
    case WM_TIMER:
        ++seen().timers;
        return TRUE;
    case WM_COMMAND: {
        // Recorded before the switch, so ids the switch declines are kept too, and the entry is
        // there while a nested dialog or message box runs.
        seen().commands.push_back(Command{wParam, lParam});
        // The 16-bit packing: the control's id is in wParam, the notification code in the high
        // word of lParam.
        WORD code = HIWORD(lParam);
        switch (LOWORD(wParam)) {
        case Available:
            if (code == LBN_DBLCLK) MoveCurrent(dialog, Selected, Available);
            return TRUE;
        case Selected:
            if (code == LBN_DBLCLK) MoveCurrent(dialog, Available, Selected);
            return TRUE;
        case NewCheck:
            // A BS_CHECKBOX does not flip itself; with toggles false a click leaves the mark
            // unchanged.
            if (seen().toggles) CheckDlgButton(dialog, NewCheck, !IsDlgButtonChecked(dialog, NewCheck));
            return TRUE;
        case LockRadio:
        case UnlockRadio:
            CheckRadioButton(dialog, LockRadio, UnlockRadio, LOWORD(wParam));
            return TRUE;
        case NestedButton:
            // Returns only when the nested dialog has ended, so nestedResult is then NestedProc's
            // 7 or 0. The name differs in case from the script's, so the lookup has to ignore
            // case.
            seen().nestedResult = BWCCModalDialog(GetAppInstance(), "layernested", dialog, NestedProc);
            return TRUE;
        case TimerButton:
            SetTimer(dialog, 5, 10);
            return TRUE;
        case IDHELP:
            seen().messageResult = BWCCMessageBox(dialog, "Help is not written yet. Open it anyway?", "Quillmark",
                                                  MB_YESNO | MB_ICONQUESTION);
            return TRUE;
        case IDOK:
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// The reset comes before the dialog opens, so commands sent during opening are kept. It also puts
// toggles back to true: a test that wants it false must set it inside the handler.
int RunLayerDialog(std::function<void(Dialog&)> handler) {
    LoadTemplates();
    seen() = Seen{};
    return testdriver::RunDialog("LayerTest", 0, LayerDialogProc, std::move(handler));
}

}  // namespace layertest
