/*
 * Turns what the user does in the main window into command numbers and carries them out. WNDPROC
 * receives buttons, menu items, accelerators and system menu items; RunMenuCommand then acts
 * itself or opens the dialog that CommandTable names. MenuRuleEnables decides by the number of
 * projects, both for graying the items and for refusing a menu command that arrives anyway. Each
 * way of closing ends in CloseMainWindow, which asks its questions before it destroys the window,
 * and WM_DESTROY then ends the message loop.
 */
#include "app/main_window.h"

#include <cstdio>
#include <string>

#include "app/about.h"
#include "app/startup.h"
#include "operations/annotate.h"
#include "operations/checkin.h"
#include "operations/checkout.h"
#include "operations/contents.h"
#include "operations/copy_move.h"
#include "operations/delete_file.h"
#include "operations/delete_revision.h"
#include "operations/diff.h"
#include "operations/export_git.h"
#include "operations/history.h"
#include "operations/lock.h"
#include "operations/lock_list.h"
#include "operations/rename.h"
#include "operations/status.h"
#include "preferences/preference_dialogs.h"
#include "preferences/project_dialog.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "services/resource_ids.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

WindowProcedure PreviousWindowProc = nullptr;
int IconFrame = 0;

namespace {

// WNDPROC ignores a menu command that has no row here, so even one without a dialog needs its row,
// plus a case in RunMenuCommand. The order of rows does not matter, because FindMenuCommand
// compares the numbers one by one.
const MenuCommand CommandTable[] = {
    {IDM_CHECK_IN, "Checkin", CHECKINDLGPROC},
    {IDM_CHECK_OUT, "Checkout", CHECKOUTDLGPROC},
    {IDM_CONTENTS, "Contents", CONTENTSDLGPROC},
    {IDM_HISTORY, "History", HISTORYDLGPROC},
    {IDM_EXIT, nullptr, nullptr},
    {IDM_DIFF, "Diff", DIFFDLGPROC},
    {IDM_DELETE_REVISION, "DeleteRevision", DELETEREVISIONDLGPROC},
    {IDM_DELETE_FILE, "DeleteFile", DELETEFILEDLGPROC},
    {IDM_PREF_CONFIRMATIONS, "PrefConfirmations", PREFCONFIRMATIONSDLGPROC},
    {IDM_PREF_DISPLAY, "PrefDisplay", PREFDISPLAYDLGPROC},
    {IDM_PREF_LOCKS, "PrefLocks", PREFLOCKSDLGPROC},
    {IDM_PREF_PROJECT, "PrefProject", PREFPROJECTDLGPROC},
    {IDM_SAVE, nullptr, nullptr},
    {IDM_RENAME, "Rename", RENAMEDLGPROC},
    {IDM_COPY_MOVE, "CopyMove", COPYMOVEDLGPROC},
    {IDM_LOCK, "Lock", LOCKSDLGPROC},
    {IDM_LOCK_LIST, "LockList", LOCKLISTDLGPROC},
    {IDM_EXPORT_GIT, "ExportGit", EXPORTGITDLGPROC},
    {IDM_STATUS, "Status", STATUSDLGPROC},
    {IDM_ANNOTATE, "Annotate", ANNOTATEDLGPROC},
    {IDM_HELP_CONTENTS, nullptr, nullptr},
    {IDM_ABOUT, "About", ABOUTDLGPROC},
};

// The commands that need a project: check in and out in the menu and in
// the system menu, the others in the menu only; Copy or move needs two.
constexpr UINT SystemMenuCommands[] = {IDM_CHECK_IN, IDM_CHECK_OUT};
// MenuRuleEnables and ApplyMenuRule both read this list, so a command added here is grayed and
// refused together. One that is in neither list, and is not Copy or move, stays enabled with no
// projects.
constexpr UINT ProjectCommands[] = {IDM_RENAME, IDM_DELETE_REVISION, IDM_DELETE_FILE, IDM_LOCK,
                                    IDM_LOCK_LIST, IDM_HISTORY, IDM_DIFF, IDM_CONTENTS, IDM_EXPORT_GIT,
                                    IDM_STATUS, IDM_ANNOTATE};

void EnableCommand(HMENU menu, UINT command, bool enable) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

// A save that failed is said once and leaves the preferences marked as
// changed, so that the question at exit still comes.
bool SavePreferences(HWND window) {
    if (SaveSettings(SettingsFileName, ProjectTable)) return true;
    ShowMessage(window, MB_ICONHAND, "Cannot save the settings file %s.", ProfileFilePath(SettingsFileName));
    return false;
}

void RunMenuCommand(HWND window, UINT command) {
    switch (command) {
    case IDM_EXIT:
        // Exit goes through WM_CLOSE rather than destroying the window, so that the closing
        // questions are asked.
        SendMessage(window, WM_CLOSE, 0, 0);
        return;
    case IDM_SAVE:
        SavePreferences(window);
        return;
    case IDM_HELP_CONTENTS:
        WinHelp(window, HelpFileName, HELP_INDEX, 0);
        return;
    default:
        break;
    }
    const MenuCommand* row = FindMenuCommand(command);
    // A dialog whose procedure is not part of the program opens nothing.
    if (row == nullptr || row->templateName == nullptr || row->procedure == nullptr) return;
    ModalDialog(AppInstance, row->templateName, window, row->procedure);
}

// WinPos follows every move of the window while it is not minimised.
void RecordWindowPosition(HWND window) {
    // The rectangle of a minimised window is not the place it returns to, and storing it would
    // lose that place for the next start.
    if (IsIconic(window)) return;
    RECT rect;
    GetWindowRect(window, &rect);
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d", rect.left, rect.top);
    Settings.WinPos = std::string(text).substr(0, WinPosLimit);
    // Written at once and without setting PreferencesDirty, so merely moving the window raises no
    // save question at exit.
    WritePrivateProfileString(SettingsSection, "WinPos", Settings.WinPos.c_str(),
                              SettingsFileName.c_str());
}

// WM_CLOSE and WM_QUERYENDSESSION: 1 when the window went, 0 when the user
// kept it (which also refuses the end of the session).
LRESULT CloseMainWindow(HWND window) {
    if (PreferencesDirty) {
        MessageBeep(0);
        // Answering No goes on closing without a save; only a Yes whose save fails keeps the
        // window open.
        if (StyledMessageBox(window, "Preferences have been changed, save?", ProductName,
                             MB_YESNO | MB_ICONQUESTION) == IDYES &&
            !SavePreferences(window)) {
            return 0;  // the window stays, and the changes with it
        }
    }
    // This comes after the save, so a user who declines to exit here keeps the window with the
    // preferences already written.
    if (Settings.ConfirmExit) {
        MessageBeep(0);
        std::string question = std::string("Exit ") + ProductName + "?";
        if (StyledMessageBox(window, question.c_str(), ProductName, MB_YESNO | MB_ICONQUESTION) !=
            IDYES) {
            return 0;
        }
    }
    // Has to be read while the window still exists. Start-up uses the stored value to decide
    // whether to show the window minimised.
    WritePrivateProfileString(SettingsSection, "Iconic", IsIconic(window) ? "1" : "0",
                              SettingsFileName.c_str());
    // StartIconTimer clears this setting when it gets no timer, so that case is passed over here
    // too.
    if (Settings.AnimatedIcon) KillTimer(window, IconTimerId);
    WinHelp(window, HelpFileName, HELP_QUIT, 0);
    // Leads to WM_DESTROY in WNDPROC, which posts the quit message.
    DestroyWindow(window);
    return 1;
}

void AdvanceIcon(HWND window) {
    // The frame stands still while the window is open and goes on from the same picture when it is
    // minimised again.
    if (!IsIconic(window)) return;
    IconFrame = (IconFrame + 1) % 3;
    char name[16];
    std::snprintf(name, sizeof name, "verdex%d", IconFrame);
    SetClassWord(window, GCW_HICON, static_cast<WORD>(LoadIcon(AppInstance, name)));
    // Changing the class icon does not redraw the window by itself.
    InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

const MenuCommand* FindMenuCommand(UINT command) {
    for (const MenuCommand& row : CommandTable) {
        if (row.command == command) return &row;
    }
    return nullptr;
}

bool MenuRuleEnables(UINT command) {
    // Counted afresh on each call, so there is no stored state to update when projects come or go.
    // With one project, Check in is enabled but Copy or move is not; with two, both are.
    const int projects = ProjectCount();
    if (command == IDM_COPY_MOVE) return projects >= 2;
    for (UINT needsProject : SystemMenuCommands)
        if (command == needsProject) return projects > 0;
    for (UINT needsProject : ProjectCommands)
        if (command == needsProject) return projects > 0;
    return true;
}

void ApplyMenuRule(HWND window) {
    HMENU menu = GetMenu(window);
    // FALSE asks for the window's own copy of the system menu. TRUE would reset it and drop the
    // Check in and Check out items that start-up appended.
    HMENU systemMenu = GetSystemMenu(window, FALSE);
    for (UINT command : SystemMenuCommands) {
        EnableCommand(menu, command, MenuRuleEnables(command));
        EnableCommand(systemMenu, command, MenuRuleEnables(command));
    }
    for (UINT command : ProjectCommands) EnableCommand(menu, command, MenuRuleEnables(command));
    EnableCommand(menu, IDM_COPY_MOVE, MenuRuleEnables(IDM_COPY_MOVE));
}

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // CreateMainWindow sends this message itself once WNDPROC is installed, and fills in only
        // hInstance, so no other member of the structure may be relied on.
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        AppInstance = create->hInstance;
        LoadSettings(SettingsFileName, ProjectTable, ProjectsMode);
        LoadSettings(SettingsFileName, ProjectTable, PreferencesMode);
        return 0;
    }
    case WM_DESTROY:
        // Cleared so that OfferToProgram stops passing messages to a window that is gone.
        MainWindow = 0;
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        RecordWindowPosition(window);
        break;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        return CloseMainWindow(window);
    case WM_COMMAND: {
        UINT command = static_cast<UINT>(wParam);
        HWND control = LOWORD(static_cast<std::uintptr_t>(lParam));
        // A nonzero handle means that a control sent the message and wParam holds its number; zero
        // means a menu item or an accelerator. Other controls leave by the break, so their numbers
        // are never looked up as menu commands.
        if (control != 0) {
            if (command == CheckInButton) { RunMenuCommand(window, IDM_CHECK_IN); return 0; }
            if (command == CheckOutButton) { RunMenuCommand(window, IDM_CHECK_OUT); return 0; }
            if (command == ExitButton) { SendMessage(window, WM_CLOSE, 0, 0); return 0; }
            break;
        }
        // A key or a command whose item the rule grays does nothing.
        if (FindMenuCommand(command) == nullptr || !MenuRuleEnables(command)) break;
        RunMenuCommand(window, command);
        return 0;
    }
    case WM_SYSCOMMAND:
        if (wParam == IDM_CHECK_IN || wParam == IDM_CHECK_OUT) {
            if (MenuRuleEnables(static_cast<UINT>(wParam))) RunMenuCommand(window, static_cast<UINT>(wParam));
            // Also returned when the rule refuses the command, so these two numbers never reach
            // the previous procedure, while moving, sizing and closing still do.
            return 0;
        }
        break;
    case WM_INITMENU:
        // The menu bar or the system menu opens, or an accelerator's item
        // is about to be judged: the items follow the number of projects.
        ApplyMenuRule(window);
        break;
    case WM_TIMER:
        if (wParam == IconTimerId) {
            AdvanceIcon(window);
            return 0;
        }
        break;
    default:
        break;
    }
    // Reached by each case that breaks, so WM_MOVE and WM_INITMENU still get their usual handling
    // after the work done above.
    return CallWindowProc(PreviousWindowProc, window, message, wParam, lParam);
}
