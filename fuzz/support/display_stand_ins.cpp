// The display calls that the settings and header readers make, for a build
// without a display: the wait cursor and the combo box do nothing, and a
// message goes to standard error.
#include <cstdio>
#include <string>

#include "platform/user.h"
#include "services/dialog_services.h"

HCURSOR LoadCursor(HINSTANCE, int) { return 0; }
HCURSOR SetCursor(HCURSOR) { return 0; }
LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }

void ShowMessage(HWND, UINT, const char* format, const std::string& argument) {
    std::fprintf(stderr, "message: %s [%s]\n", format, argument.c_str());
}
void ShowMessage(HWND, UINT, const char* format, long argument) {
    std::fprintf(stderr, "message: %s [%ld]\n", format, argument);
}
void ShowMessage(HWND, UINT, const char* text) { std::fprintf(stderr, "message: %s\n", text); }
