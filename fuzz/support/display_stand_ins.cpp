// The platform layer's display calls that the code under test reaches, for
// a build without a display (and without Qt): the wait cursor, the beep and
// the combo box do nothing, no dialog can open, and a message box's text
// goes to standard error. The program's own code above them is the real one.
#include <cstdio>

#include "platform/bwcc.h"
#include "platform/user.h"

HCURSOR LoadCursor(HINSTANCE, int) { return 0; }
HCURSOR SetCursor(HCURSOR) { return 0; }
LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
BOOL MessageBeep(UINT) { return TRUE; }

int BWCCModalDialog(HINSTANCE, const char*, HWND, DLGPROC, LPARAM) { return -1; }
HWND BWCCModelessDialog(HINSTANCE, const char*, HWND, DLGPROC) { return 0; }
int BWCCMessageBox(HWND, const char* text, const char* caption, UINT) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}
