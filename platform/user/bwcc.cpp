// The control library's three entry points. Its dialog class and controls
// are the dialog manager's own (bordlg, BorBtn, BorCheck, BorRadio,
// BorShade), drawn with the library's look.
#include "platform/bwcc.h"

int BWCCModalDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                    LPARAM initParam) {
    return DialogBoxParam(instance, templateName, owner, procedure, initParam);
}

HWND BWCCModelessDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure) {
    return CreateDialog(instance, templateName, owner, procedure);
}

int BWCCMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return MessageBox(owner, text, caption, type);
}
