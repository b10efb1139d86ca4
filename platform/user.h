// USER services: windows as small integer handles, messages and window
// procedures with subclassing, the message loop, the dialog manager and its
// controls, menus, accelerators, timers, message boxes, cursors, the
// clipboard test and the dialog directory listing. Backed by Qt widgets.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/wintypes.h"

// The window procedure type. (WNDPROC is the main window procedure's name.)
using WindowProcedure = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// WM_CREATE's record: only the instance field is read by the system.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = 0;
    HMENU hMenu = 0;
    HWND hwndParent = 0;
    int cy = 0, cx = 0, y = 0, x = 0;
    DWORD style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
};

// The one instance of the program (the resources it loads from).
HINSTANCE GetAppInstance();

// Creates the program's application object on the display, named after the
// program. False, with a one-line reason in *error, when no display can be
// opened; nothing is shown then and the program should end.
bool InitApplication(int* argc, char** argv, const char* programName, std::string* error);

// How many words, from words[at] on, are one of the toolkit's own options
// (Qt's "-platform xcb" is two, "--reverse" one), which the application
// object takes for itself; 0 when words[at] is none.
std::size_t ToolkitOptionWords(const std::vector<std::string>& words, std::size_t at);
// The display platform that the words choose with "-platform", or empty.
std::string ToolkitPlatformOption(const std::vector<std::string>& words);

// ---- Messages -------------------------------------------------------------
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Waits for the next message of the thread (posted messages, input turned
// into messages, timers); FALSE for WM_QUIT. Qt events are processed while
// it waits, so painting and notifications go on.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HACCEL LoadAccelerators(HINSTANCE instance, const char* tableName);
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
// The layer's own: the dialog's keys go through the table before the
// dialog manager's (IsDialogMessage), in a modal run too, so that a
// dialog's menu can have keys of its own; 0 takes the table away.
BOOL SetDialogAccelerators(HWND dialog, HACCEL table);
// Wakes GetMessage from another source (a file watch, a child's end) with a
// WM_NULL for the thread.
void WakeMessageLoop();
// Wakes GetMessage as WakeMessageLoop does within milliseconds of the file
// at the DOS path being removed (a file-system notification), and on its
// own at short intervals as well. One watch at a time; a new call replaces
// it, StopWatchingForRemoval ends it.
void WatchForRemoval(const std::string& dosPath);
void StopWatchingForRemoval();
// The program's own handling of a message in its main loop (accelerators,
// navigation of its modeless dialogs): TRUE when it consumed the message.
// Loops that run the program's messages outside any modal dialog and outside
// the program's own loop (the test driver's) apply it first.
using MessageFilter = BOOL (*)(MSG* msg);
void SetMainLoopFilter(MessageFilter filter);

// ---- Window procedures ------------------------------------------------------
// Installs a new procedure and gives the one it replaces (SetWindowLong with
// GWL_WNDPROC).
WindowProcedure SubclassWindow(HWND hwnd, WindowProcedure procedure);
LRESULT CallWindowProc(WindowProcedure procedure, HWND hwnd, UINT message, WPARAM wParam,
                       LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Control messages keep the Win16 packing: EM_SETSEL takes
// MAKELPARAM(start, end) in lParam (start -1 removes the selection, end -1 is
// the end of the text) and EM_GETSEL gives MAKELONG(start, end); string
// parameters travel as const char* in lParam; LB_GETTEXT copies the whole
// item into a buffer the caller sized by LB_GETTEXTLEN. EM_LIMITTEXT limits
// the typed text in bytes of UTF-8 (a line end as the two of CR LF), the
// unit of WM_GETTEXTLENGTH and of the program's widths; positions count
// letters.

// ---- Dialogs ----------------------------------------------------------------
// A modal run of the template (found by name without regard to case), owner
// disabled meanwhile; gives the value passed to EndDialog, or -1 when the
// template does not exist.
int DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure);
// DialogBox with a creation parameter, which WM_INITDIALOG carries in lParam.
int DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                   LPARAM initParam);
// A modeless dialog, visible when its template says WS_VISIBLE; 0 when the
// template does not exist. The procedure may be null.
HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure);
BOOL EndDialog(HWND dialog, int result);
// A dialog's own value (DWL_USER), pointer-wide, for its procedure to keep
// with it: 0 until it is set. SetWindowLongPtr gives the value it replaces.
constexpr int DWL_USER = 8;
LPARAM GetWindowLongPtr(HWND dialog, int index);
LPARAM SetWindowLongPtr(HWND dialog, int index, LPARAM value);
// Pays, once per process, what the first dialog would pay on its own (the
// dialog fonts, the style of each kind of control): the message loop calls
// it the first time it has nothing to do. Later calls do nothing.
void WarmUpDialogs();
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
int GetDlgItemText(HWND dialog, int id, char* buffer, int size);
// The control's text, cut to maxLength bytes without splitting a letter.
std::string GetDlgItemString(HWND dialog, int id, int maxLength = 32767);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

// ---- Windows --------------------------------------------------------------
BOOL IsWindow(HWND hwnd);
BOOL DestroyWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // gives whether it was disabled
BOOL IsWindowEnabled(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int showCommand);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect);   // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);
int GetWindowTextLength(HWND hwnd);
std::string GetWindowString(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
// The class icon of a top-level window (SetClassWord with GCW_HICON).
WORD SetClassWord(HWND hwnd, int index, WORD value);

// ---- Timers -------------------------------------------------------------------
// Timers come from a finite supply: SetTimer gives 0 when none is left.
// With a procedure, WM_TIMER carries it in lParam and DispatchMessage calls
// it (hwnd may then be 0: a timer of the thread, whose id SetTimer gives).
using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT id, DWORD time);
UINT SetTimer(HWND hwnd, UINT id, UINT milliseconds, TIMERPROC procedure = nullptr);
BOOL KillTimer(HWND hwnd, UINT id);
// How many timers may run at once (tests lower it to reach "no timer left").
void SetTimerSupply(int count);

// ---- Menus ----------------------------------------------------------------
HMENU LoadMenu(HINSTANCE instance, const char* menuName);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
// The window's system menu: Restore, Minimize and Close, with room for items
// the program appends (reached by Alt+Hyphen, Alt+Space and the window's own
// box).
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text);
// Gives the previous state (MF_ENABLED or MF_GRAYED), -1 when no such item.
int EnableMenuItem(HMENU menu, UINT id, UINT flags);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
BOOL DrawMenuBar(HWND hwnd);

// ---- Message boxes, beeps, cursors, clipboard ---------------------------
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL MessageBeep(UINT type);
HCURSOR LoadCursor(HINSTANCE instance, int id);
HCURSOR SetCursor(HCURSOR cursor);
BOOL IsClipboardFormatAvailable(UINT format);

// ---- Dialog directory listing -----------------------------------------
// One item of a directory listing with the entry behind it, so that a pass
// over the listed files never reads the directory a second time.
struct DlgDirEntry {
    std::string item;       // the list box's text
    DosFileInfo info;       // the host entry; only a name for "[..]" and drives
    bool caseTwin = false;  // another entry's name differs from it only in case
};
// DlgDirList: lists the files matching the path's pattern (DDL_* types) into
// the list box; directories as "[name]", drives as "[-c-]"; the static
// receives the listed directory in lower case; the listed directory becomes
// current. The path keeps only the pattern afterwards. 0 when it cannot list.
// Names show in lower case, as DOS listed them, except names that differ
// only in case from another: those show as they are on disk, so that each
// can be chosen. listed, when given, receives one entry per item in the
// list's order (item k of the list is entry k).
int DlgDirList(HWND dialog, std::string& pathSpec, int listId, int staticId, UINT fileType,
               std::vector<DlgDirEntry>* listed = nullptr);
// What DlgDirList would list of directory\pattern, in its order, without a
// list box and without entering the directory. FALSE when it cannot be read.
BOOL DlgDirEntries(const std::string& directory, const std::string& pattern, UINT fileType,
                   std::vector<DlgDirEntry>* listed);
// The selected entry: "name\" for a directory, "c:" for a drive, the file name
// for a file. TRUE when the entry is a directory or drive.
BOOL DlgDirSelect(HWND dialog, std::string& selection, int listId);
