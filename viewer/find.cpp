/*
 * Looks for text by sending WM_FINDTEXT to a window's control, which does the matching itself. The
 * Find dialog stores the text and the case choice in two variables shared by the whole program,
 * and Find next reads them from there. Each of the two entry points can call the other, but the
 * dialog ends with 1 only when there is a text, so they do not go round in circles.
 */
#include "viewer/find.h"

#include "services/dialog_services.h"
#include "services/program.h"

std::string FindWhat;
bool FindMatchCase = false;

namespace {

WPARAM FindFlags() { return FindMatchCase ? FT_MATCHCASE : 0; }

bool FindAfterSelection(HWND control, WPARAM flags) {
    return SendMessage(control, WM_FINDTEXT, flags, reinterpret_cast<LPARAM>(FindWhat.c_str())) != 0;
}

}  // namespace

void FindInWindow(HWND window, HWND control) {
    if (ModalDialog(GetAppInstance(), FindTemplate, window, FINDDLGPROC) != 1) return;
    FindNextInWindow(window, control);
}

void FindNextInWindow(HWND window, HWND control) {
    if (FindWhat.empty()) {
        FindInWindow(window, control);
        return;
    }
    if (FindAfterSelection(control, FindFlags())) {
        SetFocus(control);
        return;
    }
    // Only a failed search downwards gets here. Starting from the top covers the part before the
    // selection.
    if (FindAfterSelection(control, FindFlags() | FT_FROMTOP)) {
        SetFocus(control);
        ShowMessage(window, MB_ICONASTERISK, "Find reached the end and went on from the top.");
        return;
    }
    ShowMessage(window, MB_ICONASTERISK, "Cannot find \"%s\".", FindWhat);
}

BOOL FINDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // Nothing to look for, nothing to press.
    if (message != WM_INITDIALOG && GetDlgItem(dialog, IDOK))
        EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLength(GetDlgItem(dialog, FindWhatField)) > 0);
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessage(dialog, FindWhatField, EM_LIMITTEXT, FindWhatLimit, 0);
        SetDlgItemText(dialog, FindWhatField, FindWhat.c_str());
        CheckDlgButton(dialog, MatchCaseBox, FindMatchCase ? 1 : 0);
        EnableWindow(GetDlgItem(dialog, IDOK), !FindWhat.empty());
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case MatchCaseBox:
            // The procedure turns the check mark over itself on each click.
            CheckDlgButton(dialog, MatchCaseBox, !IsDlgButtonChecked(dialog, MatchCaseBox));
            return TRUE;
        case IDOK:
            FindWhat = GetDlgItemString(dialog, FindWhatField, FindWhatLimit);
            // An empty text keeps the dialog open, so a result of 1 means there is something to
            // look for.
            if (FindWhat.empty()) return TRUE;
            FindMatchCase = IsDlgButtonChecked(dialog, MatchCaseBox) != 0;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDHELP:
            WinHelp(dialog, HelpFileName, HELP_KEY, reinterpret_cast<std::uintptr_t>("Find"));
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
