// Find and Find next, for every window that shows text: the viewer, the
// report window, side by side, and any other whose text control (a
// multi-line edit, a list box, a text view) answers WM_FINDTEXT. The text
// looked for is the program's, shared by all of them for the run.
//
// A window puts "&Find...\tCtrl+F" (FindCommand) and "Find &next\tF3"
// (FindNextCommand) in its Edit menu, gives them those keys in its
// accelerator table (SetDialogAccelerators at WM_INITDIALOG), and calls
// FindInWindow or FindNextInWindow with its text control on the command.
#pragma once

#include <string>

#include "platform/windows.h"
#include "services/resource_ids.h"

constexpr int FindCommand = IDM_FIND;
constexpr int FindNextCommand = IDM_FIND_NEXT;

// The Find dialog: its template and controls.
constexpr const char* FindTemplate = "Find";
constexpr int FindWhatField = IDC_FIND_WHAT_FIELD;
constexpr int MatchCaseBox = IDC_MATCH_CASE_BOX;
// The longest text Find takes.
constexpr int FindWhatLimit = 255;

// The last text looked for and whether case mattered ("" before the first
// Find).
extern std::string FindWhat;
extern bool FindMatchCase;

// Find...: asks for the text (the Find dialog, owned by the window), then
// finds it after the control's selection as Find next does.
void FindInWindow(HWND window, HWND control);
// Find next: the text again, after the control's selection; at the end it
// goes on from the top and says so; a text found nowhere is said. Without
// a text yet, it is Find... .
void FindNextInWindow(HWND window, HWND control);

BOOL FINDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
