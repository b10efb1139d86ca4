#include "app/main_window.h"

#include <cstdio>
#include <string>

#include "app/about.h"
#include "app/startup.h"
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
#include "preferences/preference_dialogs.h"
#include "preferences/project_dialog.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

WindowProcedure PreviousWindowProc = nullptr;
int IconFrame = 0;

namespace {

// Known once creation is complete; the menu rule waits for it.
HMENU MainMenu = 0;

constexpr const char* HelpFile = "VERDEX.HLP";

constexpr UINT ExitCommand = 7;
constexpr UINT SaveCommand = 26;
constexpr UINT HelpContentsCommand = 901;

const MenuCommand CommandTable[] = {
    {1, "Checkin", CHECKINDLGPROC},
    {3, "Checkout", CHECKOUTDLGPROC},
    {4, "Contents", CONTENTSDLGPROC},
    {6, "History", HISTORYDLGPROC},
    {ExitCommand, nullptr, nullptr},
    {19, "Diff", DIFFDLGPROC},
    {20, "DeleteRevision", DELETEREVISIONDLGPROC},
    {21, "DeleteFile", DELETEFILEDLGPROC},
    {22, "PrefConfirmations", PREFCONFIRMATIONSDLGPROC},
    {23, "PrefDisplay", PREFDISPLAYDLGPROC},
    {24, "PrefLocks", PREFLOCKSDLGPROC},
    {25, "PrefProject", PREFPROJECTDLGPROC},
    {SaveCommand, nullptr, nullptr},
    {27, "Rename", RENAMEDLGPROC},
    {28, "CopyMove", COPYMOVEDLGPROC},
    {29, "Lock", LOCKSDLGPROC},
    {30, "LockList", LOCKLISTDLGPROC},
    {ExportGitCommand, "ExportGit", EXPORTGITDLGPROC},
    {HelpContentsCommand, nullptr, nullptr},
    {999, "About", ABOUTDLGPROC},
};

// The commands that need a project, in the menu only.
constexpr UINT ProjectCommands[] = {27, 20, 21, 29, 30, 6, 19, 4, ExportGitCommand};
constexpr UINT CopyMoveCommand = 28;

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
    case ExitCommand:
        SendMessage(window, WM_CLOSE, 0, 0);
        return;
    case SaveCommand:
        SavePreferences(window);
        return;
    case HelpContentsCommand:
        WinHelp(window, HelpFile, HELP_INDEX, 0);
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
    if (IsIconic(window)) return;
    RECT rect;
    GetWindowRect(window, &rect);
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d", rect.left, rect.top);
    Settings.WinPos = std::string(text).substr(0, WinPosLimit);
    WritePrivateProfileString(SettingsSection, "WinPos", Settings.WinPos.c_str(),
                              SettingsFileName.c_str());
}

// WM_CLOSE and WM_QUERYENDSESSION: 1 when the window went, 0 when the user
// kept it (which also refuses the end of the session).
LRESULT CloseMainWindow(HWND window) {
    if (PreferencesDirty) {
        MessageBeep(0);
        if (StyledMessageBox(window, "Preferences have been changed, save?", ProductName,
                             MB_YESNO | MB_ICONQUESTION) == IDYES &&
            !SavePreferences(window)) {
            return 0;  // the window stays, and the changes with it
        }
    }
    if (Settings.ConfirmExit) {
        MessageBeep(0);
        std::string question = std::string("Exit ") + ProductName + "?";
        if (StyledMessageBox(window, question.c_str(), ProductName, MB_YESNO | MB_ICONQUESTION) !=
            IDYES) {
            return 0;
        }
    }
    WritePrivateProfileString(SettingsSection, "Iconic", IsIconic(window) ? "1" : "0",
                              SettingsFileName.c_str());
    if (Settings.AnimatedIcon) KillTimer(window, IconTimerId);
    WinHelp(window, HelpFile, HELP_QUIT, 0);
    DestroyWindow(window);
    return 1;
}

void AdvanceIcon(HWND window) {
    if (!IsIconic(window)) return;
    IconFrame = (IconFrame + 1) % 3;
    char name[16];
    std::snprintf(name, sizeof name, "verdex%d", IconFrame);
    SetClassWord(window, GCW_HICON, static_cast<WORD>(LoadIcon(AppInstance, name)));
    InvalidateRect(window, nullptr, TRUE);
}

// A key whose command is gray in the menu does nothing.
bool CommandGrayed(UINT command) {
    return MainMenu != 0 && (GetMenuState(MainMenu, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

}  // namespace

const MenuCommand* FindMenuCommand(UINT command) {
    for (const MenuCommand& row : CommandTable) {
        if (row.command == command) return &row;
    }
    return nullptr;
}

void ApplyMenuRule(HWND window) {
    int projects = ProjectCount();
    bool any = projects > 0;
    HMENU systemMenu = GetSystemMenu(window, FALSE);
    for (HMENU menu : {MainMenu, systemMenu}) {
        if (menu == 0) continue;
        EnableCommand(menu, 1, any);
        EnableCommand(menu, 3, any);
    }
    for (UINT command : ProjectCommands) EnableCommand(MainMenu, command, any);
    EnableCommand(MainMenu, CopyMoveCommand, projects >= 2);
}

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (MainMenu != 0) ApplyMenuRule(window);

    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        AppInstance = create->hInstance;
        LoadSettings(SettingsFileName, ProjectTable, ProjectsMode);
        LoadSettings(SettingsFileName, ProjectTable, PreferencesMode);
        MainMenu = GetMenu(window);
        return 0;
    }
    case WM_DESTROY:
        MainMenu = 0;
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
        if (control != 0) {
            if (command == CheckInButton) { RunMenuCommand(window, 1); return 0; }
            if (command == CheckOutButton) { RunMenuCommand(window, 3); return 0; }
            if (command == ExitButton) { SendMessage(window, WM_CLOSE, 0, 0); return 0; }
            break;
        }
        if (FindMenuCommand(command) == nullptr || CommandGrayed(command)) break;
        RunMenuCommand(window, command);
        return 0;
    }
    case WM_SYSCOMMAND:
        if (wParam == 1 || wParam == 3) {
            if (!CommandGrayed(static_cast<UINT>(wParam))) RunMenuCommand(window, static_cast<UINT>(wParam));
            return 0;
        }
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
    return CallWindowProc(PreviousWindowProc, window, message, wParam, lParam);
}
