// The table of window records behind HWND handles: the Qt widget of each
// window, its class, id, style, parent and owner, the current window
// procedure, and the extra state of its class.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/user.h"

namespace user {

enum class WindowKind { Dialog, Button, Static, Edit, ListBox, ComboBox, Shade, Icon, TextView };

// What a window class adds to its record. Texts travel as UTF-8.
struct WindowState {
    virtual ~WindowState() = default;
    virtual std::string text() const { return {}; }
    virtual void setText(const std::string&) {}
};

struct WindowRecord {
    HWND handle = 0;
    QPointer<QWidget> widget;
    std::string className;  // as the template names it ("BorBtn", "LISTBOX")
    WindowKind kind = WindowKind::Dialog;
    int id = 0;
    DWORD style = 0;
    HWND parent = 0;  // a control's dialog
    HWND owner = 0;   // a top-level window's owner
    WindowProcedure procedure = nullptr;  // the current one (SubclassWindow swaps it)
    bool redraw = true;
    bool disabled = false;  // a top-level window's EnableWindow(FALSE)
    HFONT font = 0;
    std::unique_ptr<WindowState> state;
};

// Registers a record and gives its new handle (0 when the table is full).
HWND RegisterWindow(std::unique_ptr<WindowRecord> record);
// The record of a live window, nullptr for any other handle.
WindowRecord* FindRecord(HWND hwnd);
// Ties a widget to a registered window (HandleOfWidget finds it then).
void BindWidget(HWND hwnd, QWidget* widget);
// Drops the record; the handle is not given out again for a long cycle.
void ForgetWindow(HWND hwnd);
// The handle of the window a widget belongs to: the widget's own, or that of
// the nearest ancestor that has one; 0 when none.
HWND HandleOfWidget(const QWidget* widget);
QWidget* WidgetOf(HWND hwnd);
// Every live handle, in creation order.
std::vector<HWND> AllWindows();

template <typename State>
State* StateOf(HWND hwnd) {
    WindowRecord* record = FindRecord(hwnd);
    return record ? dynamic_cast<State*>(record->state.get()) : nullptr;
}

// The dialog (top-level window) a window belongs to; the window itself for
// a top-level one.
HWND TopLevelOf(HWND hwnd);
bool IsDialogWindow(HWND hwnd);
// Whether the user's input reaches the widget: it is enabled, and so is
// the top-level window it is in. A disabled top-level window keeps the look
// of its controls, as on the classic system; only its input stops.
bool TakesInput(const QWidget* widget);

// Sends a control's notification to its dialog with the Win16 packing
// (wParam the id, lParam the control's handle and the code), then the idle
// message that lets the dialog's before-every-message rules follow at once.
void NotifyParent(HWND control, WORD code);
// The idle message after a batch of input to a dialog.
void SendIdle(HWND dialog);

// Texts between the system's bytes and Qt.
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
// Copies a text into a caller's buffer of the given size, as WM_GETTEXT
// does, never ending inside a letter; gives the number of bytes copied.
int CopyToBuffer(const std::string& text, char* buffer, int size);

}  // namespace user
