// The first dialog of a process pays for what every later one finds ready:
// the fonts of the dialog units and of the title bar, the style's first
// polish and paint of each kind of control. A dialog of every control,
// built and painted off the screen once while the program is idle, pays it
// instead.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>

#include "platform/user/dialog.h"

using namespace user;

void WarmUpDialogs() {
    static bool done = false;
    if (done || !QApplication::instance()) return;
    done = true;
    DialogTemplate t;
    t.name = "#WarmUp";
    t.className = "bordlg";
    t.caption = "Warm up";
    t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.fontName = "Helv";
    t.fontSize = 8;
    t.cx = 200;
    t.cy = 120;
    constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
    t.controls = {
        {"Files in:", -1, "STATIC", Child | SS_LEFT, 4, 4, 40, 8},
        {"", 21, "LISTBOX", Child | LBS_SORT | WS_VSCROLL | WS_BORDER, 4, 14, 60, 40},
        {"", 30, "COMBOBOX", Child | CBS_DROPDOWNLIST | WS_VSCROLL, 70, 14, 60, 40},
        {"", 19, "EDIT", Child | WS_BORDER, 70, 30, 60, 12},
        {"", 20, "EDIT", Child | ES_MULTILINE | WS_BORDER | WS_VSCROLL, 4, 60, 126, 30},
        {"New", 141, "BorCheck", Child | BS_CHECKBOX, 4, 94, 40, 10},
        {"Lock", 142, "BorRadio", Child | BS_RADIOBUTTON, 50, 94, 40, 10},
        {"", -1, "BorShade", Child | BSS_HDIP, 4, 106, 126, 2},
        {"Button", 1, "BorBtn", Child | BS_DEFPUSHBUTTON, 140, 4, 40, 26},
        {"Button", 2, "BorBtn", Child | BS_PUSHBUTTON, 140, 34, 40, 26},
    };
    HWND dialog = CreateDialogWindow(t, 0, nullptr, false);
    if (!dialog) return;
    SendDlgItemMessage(dialog, 21, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("main.c"));
    SendDlgItemMessage(dialog, 30, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("tools"));
    if (QWidget* window = WidgetOf(dialog)) {
        QImage picture(window->size(), QImage::Format_ARGB32_Premultiplied);
        window->render(&picture);
    }
    // The text viewer's fixed font as well.
    QFontMetrics(DialogFont("Courier", 10)).height();
    DestroyWindow(dialog);
}
