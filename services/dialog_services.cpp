#include "services/dialog_services.h"

#include <cstdio>
#include <vector>

int ModalDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure) {
    return BWCCModalDialog(instance, templateName, owner, procedure);
}

HWND ModelessDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure) {
    return BWCCModelessDialog(instance, templateName, owner, procedure);
}

int StyledMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return BWCCMessageBox(owner, text, caption, type);
}

namespace {

void Show(HWND owner, UINT type, const std::string& text) {
    MessageBeep(0);
    StyledMessageBox(owner, text.c_str(), ProductName, type == 0 ? MB_ICONASTERISK : type);
}

// The system held the text in 128 characters; a longer one is shown whole.
template <typename Arg>
std::string Format(const char* format, Arg argument) {
    int size = std::snprintf(nullptr, 0, format, argument);
    if (size < 0) return format;
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, argument);
    return buffer.data();
}

}  // namespace

void ShowMessage(HWND owner, UINT type, const char* format, const std::string& argument) {
    Show(owner, type, Format(format, argument.c_str()));
}

void ShowMessage(HWND owner, UINT type, const char* format, long argument) {
    // The formats carry "%d": the number travels as an int.
    Show(owner, type, Format(format, static_cast<int>(argument)));
}

void ShowMessage(HWND owner, UINT type, const char* text) { Show(owner, type, text); }
