// The control library every dialog goes through: the dialog class bordlg,
// the control classes BorBtn, BorCheck, BorRadio and BorShade (drawn with a
// look of their own), and its three entry points.
#pragma once

#include "platform/user.h"

// Modal run of a template; the value passed to EndDialog, -1 without
// template. WM_INITDIALOG carries the creation parameter in lParam.
int BWCCModalDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                    LPARAM initParam = 0);
// A modeless dialog's handle, 0 without template.
HWND BWCCModelessDialog(HINSTANCE instance, const char* templateName, HWND owner,
                        DLGPROC procedure);
// A message box in the library's style: IDOK, IDYES, IDNO or IDCANCEL.
int BWCCMessageBox(HWND owner, const char* text, const char* caption, UINT type);
