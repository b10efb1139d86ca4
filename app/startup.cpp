#include "app/startup.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/about.h"
#include "app/hooks.h"
#include "app/main_window.h"
#include "operations/working_copies.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/cvs_notice.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

HWND AuthorWindow = 0;
HACCEL MainAccelerators = 0;

bool CheckEnvVar(HWND owner, const char* variableName, const char* advice) {
    bool defined = false;
    GetEnvironmentText(variableName, &defined);
    if (defined) return true;
    std::string text = std::string("Warning: Failure to define ") + variableName +
                       " environment variable. " + advice;
    StyledMessageBox(owner, text.c_str(), ProductName, MB_OK | MB_ICONHAND);
    return false;
}

std::string SettingsNameFromCommandLine(const std::string& commandLine) {
    std::string name = commandLine.empty() ? "verdex.ini" : commandLine;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.find(".ini") == std::string::npos) name += ".ini";
    return name;
}

namespace {

// A coordinate as the system holds one, in 16 bits: a number beyond them
// is held at their end, as the number keys are, never wrapped round.
int HeldCoordinate(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, SHRT_MIN, SHRT_MAX));
}

// "x,y": each part read as a decimal number, a missing or non-numeric one as 0.
POINT ParseWinPos(const std::string& text) {
    POINT point;
    std::size_t comma = text.find(',');
    point.x = HeldCoordinate(text.substr(0, comma));
    if (comma != std::string::npos) point.y = HeldCoordinate(text.substr(comma + 1));
    return point;
}

}  // namespace

bool StartUp(HINSTANCE instance, const std::string& commandLine, int* exitCode) {
    *exitCode = 0;
    InstallHooks();

    // 1. One copy only; a refused second copy touches nothing.
    if (AnotherInstanceRunning(ProductName)) {
        ShowMessage(0, MB_ICONEXCLAMATION, "Only one instance of %s may be run.",
                    std::string(ProductName));
        return false;
    }

    // 2. The runner's semaphores of an earlier run, and its outcome report.
    DosUnlink("C:\\_VERDEX.SEM");
    DosUnlink("C:\\_VERDEX.WAT");
    DosUnlink("C:\\_VERDEX.RES");

    // 3, 4. A name that would not fit the settings name's width is refused
    // like any other bad name rather than cut to a different file.
    std::string name = SettingsNameFromCommandLine(commandLine);
    if (name.size() > SettingsFileNameLimit || !IsBareFileName(name)) {
        ShowMessage(0, MB_ICONEXCLAMATION, "Invalid ini file name: '%s'", name);
        return false;
    }
    SettingsFileName = name;

    // 5. What the settings file may override.
    Settings.FontName = FontNameByIndex(0);
    Settings.WinPos = "10,10";

    // 6. The main window, a modeless dialog driven by WNDPROC; its icon is
    // the animation's first frame.
    MainWindow = ModelessDialog(instance, "verdex", 0, nullptr);
    if (MainWindow == 0) {
        ShowMessage(0, MB_ICONHAND, "Cannot create the main window.");
        *exitCode = 1;
        return false;
    }
    PreviousWindowProc = SubclassWindow(MainWindow, WNDPROC);
    SetClassWord(MainWindow, GCW_HICON, static_cast<WORD>(LoadIcon(instance, "verdex0")));

    // 7. Creation loads the projects and the preferences.
    CREATESTRUCT create;
    create.hInstance = instance;
    SendMessage(MainWindow, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));

    // 8. The two commands of the system menu.
    HMENU systemMenu = GetSystemMenu(MainWindow, FALSE);
    AppendMenu(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(systemMenu, MF_STRING, 1, "Check in...");
    AppendMenu(systemMenu, MF_STRING, 3, "Check out...");

    // 9.
    SetMainTitle(MainWindow, CurrentProject);

    // 10. Only the corner moves.
    POINT corner = ParseWinPos(Settings.WinPos);
    SetWindowPos(MainWindow, 0, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // 11. Minimised whatever the program was started with, when it closed so.
    ShowWindow(MainWindow, Settings.Iconic ? SW_MINIMIZE : SW_SHOW);
    UpdateWindow(MainWindow);

    // 12. Loops other than ours (the test driver's) offer messages the same way.
    MainAccelerators = LoadAccelerators(AppInstance, "verdex");
    SetMainLoopFilter(OfferToProgram);

    // 13.
    if (Settings.AnimatedIcon) {
        if (SetTimer(MainWindow, IconTimerId, IconTimerPeriod) == 0) {
            ShowMessage(MainWindow, MB_ICONEXCLAMATION, "Out of timers.");
            Settings.AnimatedIcon = 0;
        }
    }

    // 14.
    ModalDialog(AppInstance, "About", MainWindow, ABOUTDLGPROC);

    // 15. Both are looked up, whatever the first gives.
    CheckEnvVar(MainWindow, "LOGNAME",
                "It has been defaulted to 'unknown'. Define it prior to checking in any files.");
    CheckEnvVar(MainWindow, "ROOTDIR", "Define it prior to checking in any files.");
    NoteCvsRepository(MainWindow);

    // What a killed run left in the projects' directories: working files a
    // Force check out had set aside, job files, copies on their way.
    for (WORD i = 0; i < ProjectCount(); ++i) {
        RecoverLeftovers(MainWindow, ProjectTable.Projects[i].WorkDir);
        RecoverLeftovers(MainWindow, ProjectTable.Projects[i].RcsDir);
    }
    return true;
}

// Accelerators first, for the main window whatever window the message is
// for; then the keyboard navigation of the main window and the Author box.
BOOL OfferToProgram(MSG* msg) {
    if (MainAccelerators && MainWindow && TranslateAccelerator(MainWindow, MainAccelerators, msg))
        return TRUE;
    if (MainWindow && IsDialogMessage(MainWindow, msg)) return TRUE;
    if (AuthorWindow && IsDialogMessage(AuthorWindow, msg)) return TRUE;
    return FALSE;
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (OfferToProgram(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int QuillmarkMain(HINSTANCE instance, const std::string& commandLine, int showCommand) {
    // The show command is not used: WinPos and Iconic place the window.
    (void)showCommand;
    int exitCode = 0;
    if (!StartUp(instance, commandLine, &exitCode)) return exitCode;
    return RunMessageLoop();
}
