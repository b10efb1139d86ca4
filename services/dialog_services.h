// The dialog and message services every dialog of the program goes through.
#pragma once

#include <string>

#include "platform/windows.h"
#include "services/message_format.h"

// Shows the template (found by name without regard to case) as a modal
// dialog owned by the window and gives the value its procedure passed to
// EndDialog; -1 when the template does not exist. The procedure finds the
// creation parameter in WM_INITDIALOG's lParam.
int ModalDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                LPARAM initParam = 0);
// Creates the dialog and gives its handle at once; 0 without template.
HWND ModelessDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure);
// A message box in the dialogs' style: IDOK, IDYES, IDNO or IDCANCEL.
int StyledMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Beeps and shows the format filled with its arguments (FillFormat: a
// format that does not fit them does not compile), captioned "Quillmark";
// type 0 means MB_ICONASTERISK. A text made elsewhere is shown with "%s".
template <typename... Args>
void ShowMessage(HWND owner, UINT type, MessageFormat<std::type_identity_t<Args>...> format,
                 const Args&... arguments);

// The product name of captions and messages.
constexpr const char* ProductName = "Quillmark";

// The beep and the box of ShowMessage, for a text already filled in.
void ShowFilledMessage(HWND owner, UINT type, const std::string& text);

template <typename... Args>
void ShowMessage(HWND owner, UINT type, MessageFormat<std::type_identity_t<Args>...> format,
                 const Args&... arguments) {
    ShowFilledMessage(owner, type, FillFormat<Args...>(format, arguments...));
}
