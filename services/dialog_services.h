// The dialog and message services every dialog of the program goes through.
#pragma once

#include <string>

#include "platform/windows.h"

// Shows the template (found by name without regard to case) as a modal
// dialog owned by the window and gives the value its procedure passed to
// EndDialog; -1 when the template does not exist.
int ModalDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure);
// Creates the dialog and gives its handle at once; 0 without template.
HWND ModelessDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure);
// A message box in the dialogs' style: IDOK, IDYES, IDNO or IDCANCEL.
int StyledMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Beeps and shows the format filled with its one argument, captioned
// "Quillmark"; type 0 means MB_ICONASTERISK.
void ShowMessage(HWND owner, UINT type, const char* format, const std::string& argument);
void ShowMessage(HWND owner, UINT type, const char* format, long argument);
void ShowMessage(HWND owner, UINT type, const char* text);

// The product name of captions and messages.
constexpr const char* ProductName = "Quillmark";
