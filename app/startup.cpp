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
#include "runner/runner.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "services/resource_ids.h"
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

// ---- The steps of start-up, in their order --------------------------------

// One copy only; a refused second copy touches nothing.
bool TakeTheInstance(InstanceLock& instanceLock) {
    if (instanceLock.take(ProductName)) return true;
    ShowMessage(0, MB_ICONEXCLAMATION, "Only one instance of %s may be run.", ProductName);
    return false;
}

// A name that would not fit the settings name's width is refused like any
// other bad name rather than cut to a different file.
bool SettleSettingsFileName(const std::string& commandLine) {
    std::string name = SettingsNameFromCommandLine(commandLine);
    if (name.size() > SettingsFileNameLimit || !IsBareFileName(name)) {
        ShowMessage(0, MB_ICONEXCLAMATION, "Invalid ini file name: '%s'", name);
        return false;
    }
    SettingsFileName = name;
    return true;
}

void SetWhatTheSettingsMayOverride() {
    Settings.FontName = FontNameByIndex(0);
    Settings.WinPos = "10,10";
}

// The main window is a modeless dialog driven by WNDPROC, whose creation
// loads the projects and the preferences; its icon is the animation's
// first frame.
bool CreateMainWindow(HINSTANCE instance) {
    MainWindow = ModelessDialog(instance, "verdex", 0, nullptr);
    if (MainWindow == 0) {
        ShowMessage(0, MB_ICONHAND, "Cannot create the main window.");
        return false;
    }
    PreviousWindowProc = SubclassWindow(MainWindow, WNDPROC);
    SetClassWord(MainWindow, GCW_HICON, static_cast<WORD>(LoadIcon(instance, "verdex0")));
    CREATESTRUCT create;
    create.hInstance = instance;
    SendMessage(MainWindow, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    return true;
}

void AddSystemMenuCommands() {
    HMENU systemMenu = GetSystemMenu(MainWindow, FALSE);
    AppendMenu(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(systemMenu, MF_STRING, IDM_CHECK_IN, "Check in...");
    AppendMenu(systemMenu, MF_STRING, IDM_CHECK_OUT, "Check out...");
}

// Only the corner moves; the window is minimised, whatever the program was
// started with, when it closed so.
void PlaceAndShowMainWindow() {
    POINT corner = ParseWinPos(Settings.WinPos);
    SetWindowPos(MainWindow, 0, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(MainWindow, Settings.Iconic ? SW_MINIMIZE : SW_SHOW);
    UpdateWindow(MainWindow);
}

// Loops other than ours (the test driver's) offer messages the same way.
void LoadMainAccelerators() {
    MainAccelerators = LoadAccelerators(AppInstance, "verdex");
    SetMainLoopFilter(OfferToProgram);
}

void StartIconTimer() {
    if (!Settings.AnimatedIcon) return;
    if (SetTimer(MainWindow, IconTimerId, IconTimerPeriod) != 0) return;
    ShowMessage(MainWindow, MB_ICONEXCLAMATION, "Out of timers.");
    Settings.AnimatedIcon = 0;
}

// Both variables are looked up, whatever the first gives; then the note
// about a current project kept in a CVS repository.
void WarnAboutTheEnvironment() {
    CheckEnvVar(MainWindow, "LOGNAME",
                "It has been defaulted to 'unknown'. Define it prior to checking in any files.");
    CheckEnvVar(MainWindow, "ROOTDIR", "Define it prior to checking in any files.");
    NoteCvsRepository(MainWindow);
}

// What a killed run left in the projects' directories: working files a
// Force check out had set aside, job files, copies on their way.
void RecoverWhatKilledRunsLeft() {
    for (WORD i = 0; i < ProjectCount(); ++i) {
        RecoverLeftovers(MainWindow, ProjectTable.Projects[i].WorkDir);
        RecoverLeftovers(MainWindow, ProjectTable.Projects[i].RcsDir);
    }
}

}  // namespace

bool StartUp(HINSTANCE instance, const std::string& commandLine, InstanceLock& instanceLock, int* exitCode) {
    *exitCode = 0;
    InstallHooks();
    if (!TakeTheInstance(instanceLock)) return false;
    DeleteProtocolFiles();  // what a run of an earlier program left
    if (!SettleSettingsFileName(commandLine)) return false;
    SetWhatTheSettingsMayOverride();
    if (!CreateMainWindow(instance)) {
        *exitCode = 1;
        return false;
    }
    AddSystemMenuCommands();
    SetMainTitle(MainWindow, CurrentProject);
    PlaceAndShowMainWindow();
    LoadMainAccelerators();
    StartIconTimer();
    ModalDialog(AppInstance, "About", MainWindow, ABOUTDLGPROC);
    WarnAboutTheEnvironment();
    RecoverWhatKilledRunsLeft();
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
    // Held until the program ends.
    InstanceLock instanceLock;
    int exitCode = 0;
    if (!StartUp(instance, commandLine, instanceLock, &exitCode)) return exitCode;
    return RunMessageLoop();
}
