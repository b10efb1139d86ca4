/*
 * Hands dialogs and message boxes to their BWCC counterparts with the arguments unchanged;
 * ShowFilledMessage adds the beep, the caption and a default icon.
 */
#include "services/dialog_services.h"

int ModalDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                LPARAM initParam) {
    return BWCCModalDialog(instance, templateName, owner, procedure, initParam);
}

HWND ModelessDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure) {
    return BWCCModelessDialog(instance, templateName, owner, procedure);
}

int StyledMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return BWCCMessageBox(owner, text, caption, type);
}

// The system held the text in 128 characters; a longer one is shown whole.
void ShowFilledMessage(HWND owner, UINT type, const std::string& text) {
    MessageBeep(0);
    // MB_OK is 0 as well, so a caller passing plain MB_OK also gets the asterisk.
    StyledMessageBox(owner, text.c_str(), ProductName, type == 0 ? MB_ICONASTERISK : type);
}
