// Window services: life and death of windows, enabled and visible states,
// places and sizes, texts, focus and activation, invalidation.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QWidget>

#include <algorithm>

#include "platform/user/dialog.h"
#include "platform/user/gdi_objects.h"
#include "platform/user/menus.h"
#include "platform/user/message_loop.h"
#include "platform/user/window_positions.h"
#include "platform/user/window_table.h"

using namespace user;

namespace {

// The widget that client coordinates are measured in: the window's separate client widget when it
// has one, else the window's own widget.
QWidget* ClientArea(HWND hwnd) {
    if (QWidget* client = ClientOf(hwnd)) return client;
    return WidgetOf(hwnd);
}

// Raises and activates a top-level window (the offscreen platform, which
// has no stacking, only activates).
void Activate(QWidget* w) {
    static const bool stacking = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (stacking) w->raise();
    w->activateWindow();
}

bool IsTopLevel(const WindowRecord* record) { return record && record->parent == 0; }

// The user's input to a disabled top-level window goes nowhere. Qt's own
// disabled state would gray every control in it, which the classic system
// never did to a window waiting on its modal dialog or on a tool.
class DisabledWindowFilter : public QObject {
public:
    using QObject::QObject;
    // Installed on the application, so it sees the events of every object before they are
    // delivered. Returning true swallows the event; the kinds not listed, such as paint, timer and
    // close events, pass at once.
    bool eventFilter(QObject* object, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        // A widget that Qt itself has disabled is left to Qt. What remains is an enabled widget
        // that takes no input, which means that its top-level window is disabled. Objects that are
        // not widgets pass.
        return widget && widget->isEnabled() && !TakesInput(widget);
    }
};

void HoldInputOfDisabledWindows() {
    static DisabledWindowFilter* filter = nullptr;
    // Without an application object nothing is installed and the next call tries again; afterwards
    // one filter serves all windows.
    if (filter || !qApp) return;
    filter = new DisabledWindowFilter(qApp);
    qApp->installEventFilter(filter);
}

// Clears what hangs on the handle, with the record last, so that the handle still finds its window
// while timers, menus, contexts and messages are released.
void Forget(HWND hwnd) {
    KillWindowTimers(hwnd);
    ReleaseWindowMenus(hwnd);
    ReleaseWindowContexts(hwnd);
    PurgeWindowMessages(hwnd);
    ForgetWindow(hwnd);
}

}  // namespace

BOOL IsWindow(HWND hwnd) { return FindRecord(hwnd) ? TRUE : FALSE; }

// Every message sent here runs handlers that may destroy this window or others, so records are
// looked up again after them and a pointer from before is not used. Once the window is found gone,
// the work is already done and the answer is TRUE.
BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* record = FindRecord(hwnd);
    if (!record) return FALSE;
    // Windows it owns go first, then the window, then its controls.
    if (IsTopLevel(record))
        for (HWND other : AllWindows()) {
            // The list of handles was taken before the loop, and destroying one window may have
            // taken others in it along.
            WindowRecord* r = FindRecord(other);
            if (r && r->parent == 0 && r->owner == hwnd) DestroyWindow(other);
        }
    record = FindRecord(hwnd);
    if (!record) return TRUE;
    HWND owner = record->owner;
    // Read now, because hiding the window further down takes the activation away from it.
    bool wasActive = record->widget && record->widget->isActiveWindow();
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    if (DialogState* dialog = DialogOf(hwnd)) {
        // A copy, since a control destroyed by a handler removes itself from the dialog's own list
        // during the loop.
        children = dialog->controls;
        dialog->ended = true;
    }
    for (HWND child : children) {
        if (!FindRecord(child)) continue;
        SendMessage(child, WM_DESTROY, 0, 0);
        SendMessage(child, WM_NCDESTROY, 0, 0);
        Forget(child);
    }
    if (!FindRecord(hwnd)) return TRUE;
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    record = FindRecord(hwnd);
    if (!record) return TRUE;
    // The record goes in Forget below, so the widget is held apart from it; the QPointer turns
    // null if the widget is deleted first.
    QPointer<QWidget> widget = record->widget;
    if (!IsTopLevel(record)) {
        if (DialogState* dialog = DialogOf(record->parent)) {
            auto& c = dialog->controls;
            // A control destroyed by itself leaves its dialog's list, or the dialog would keep a
            // dead handle.
            c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
        }
    }
    // Forgotten before the widget is hidden, so that events caused by the hiding no longer find a
    // record for the handle.
    Forget(hwnd);
    if (widget) {
        widget->hide();
        // Deleted once no handler of it can be running.
        widget->deleteLater();
    }
    // The activation passes to the owner only if this window had it; closing a window in the
    // background leaves the active one alone.
    if (wasActive && owner && IsWindow(owner) && IsWindowVisible(owner)) SetActiveWindow(owner);
    return TRUE;
}

// A control gives its dialog, a top-level window its owner, and 0 stands for neither.
HWND GetParent(HWND hwnd) {
    WindowRecord* record = FindRecord(hwnd);
    if (!record) return 0;
    return record->parent ? record->parent : record->owner;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowRecord* record = FindRecord(hwnd);
    if (!record || !record->widget) return FALSE;
    BOOL wasDisabled = IsWindowEnabled(hwnd) ? FALSE : TRUE;
    // Nothing changes and no WM_ENABLE is sent when the state is already the wanted one: with
    // enable 1 and wasDisabled FALSE both sides are true, and FALSE is returned.
    if ((enable != 0) == !wasDisabled) return wasDisabled;
    if (IsTopLevel(record)) {
        HoldInputOfDisabledWindows();
        record->disabled = enable == 0;
        // A disabled window cannot keep the focus.
        QWidget* focus = QApplication::focusWidget();
        if (!enable && focus && focus->window() == record->widget->window()) focus->clearFocus();
    } else {
        record->widget->setEnabled(enable != 0);
    }
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowRecord* record = FindRecord(hwnd);
    if (!record || !record->widget) return FALSE;
    if (IsTopLevel(record)) return record->disabled ? FALSE : TRUE;
    // The control's own setting, which setEnabled(false) leaves in this attribute.
    // QWidget::isEnabled would also be false for a control whose parent is disabled.
    return record->widget->testAttribute(Qt::WA_ForceDisabled) ? FALSE : TRUE;
}

BOOL ShowWindow(HWND hwnd, int showCommand) {
    WindowRecord* record = FindRecord(hwnd);
    QWidget* w = record ? record->widget.data() : nullptr;
    if (!w) return FALSE;
    BOOL wasVisible = w->isVisible() ? TRUE : FALSE;
    // Told before it changes, as the window manager of old did.
    if ((showCommand != SW_HIDE) == w->isHidden()) {
        // Sent only for a real change: showing a window that is hidden, or hiding one that is not.
        // isHidden tells the widget's own state, while wasVisible also depends on its parents
        // being shown.
        SendMessage(hwnd, WM_SHOWWINDOW, showCommand != SW_HIDE, 0);
        record = FindRecord(hwnd);
        // The handler may have destroyed the window, and then there is nothing left to show.
        if (!record || record->widget != w) return wasVisible;
    }
    bool activate = false;
    switch (showCommand) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        activate = true;
        break;
    case SW_RESTORE:
        w->showNormal();
        activate = true;
        break;
    case SW_SHOWNORMAL:
        // A plain show would leave a minimized window minimized.
        if (w->isMinimized()) w->showNormal(); else w->show();
        activate = true;
        break;
    case SW_SHOWNOACTIVATE:
        w->show();
        break;
    default:
        w->show();
        activate = true;
        break;
    }
    // Without a window manager nothing activates a new window but us.
    if (activate && IsTopLevel(record) && !w->isMinimized()) Activate(w);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    return w && w->isVisible() ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    WindowRecord* record = FindRecord(hwnd);
    return record && record->widget && IsTopLevel(record) && record->widget->isMinimized() ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    WindowRecord* record = FindRecord(hwnd);
    if (!record || !record->widget) return FALSE;
    QWidget* w = record->widget;
    if (IsTopLevel(record)) {
        // The caller's size covers the frame, Qt's does not, so the difference is taken off. With
        // a frame of 210 by 130 around a widget of 200 by 100, a request for 300 by 200 resizes
        // the widget to 290 by 170.
        QRect frame = w->frameGeometry();
        QSize extra = frame.size() - w->size();
        if (!(flags & SWP_NOSIZE)) {
            QSize size(std::max(1, cx - extra.width()), std::max(1, cy - extra.height()));
            // Equal minimum and maximum sizes mark a window of fixed size. A resize would be held
            // to the old size, so both limits are moved instead.
            if (w->minimumSize() == w->maximumSize()) w->setFixedSize(size); else w->resize(size);
        }
        if (!(flags & SWP_NOMOVE)) {
            // Comes after the sizing, so that the place is judged with the new frame size.
            if (TopLevelPositionsKnown()) w->move(PlaceOnDesktop(QPoint(x, y), w->frameGeometry().size()));
            else NoteTopLevelPositionsUnknown();
        }
    } else {
        if (!(flags & SWP_NOSIZE)) w->resize(std::max(0, cx), std::max(0, cy));
        if (!(flags & SWP_NOMOVE)) w->move(x, y);
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL) {
    // With neither SWP_NOMOVE nor SWP_NOSIZE given, both the place and the size are applied.
    return SetWindowPos(hwnd, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowRecord* record = FindRecord(hwnd);
    if (!record || !record->widget || !rect) return FALSE;
    QWidget* w = record->widget;
    // The right and bottom edges of a RECT lie just outside it, while QRect::right is the last
    // column inside. For left 10 and width 100 the RECT gets 110, where QRect::right would give
    // 109; hence the sums below.
    QRect r = IsTopLevel(record) ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    QWidget* w = ClientArea(hwnd);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, w->width(), w->height()};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    QWidget* w = ClientArea(hwnd);
    if (!w || !point) return FALSE;
    QPoint p = w->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    QWidget* w = ClientArea(hwnd);
    if (!w || !point) return FALSE;
    QPoint p = w->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!IsWindow(hwnd)) return FALSE;
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    return TRUE;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!IsWindow(hwnd)) {
        // Leaves the caller an empty text rather than whatever the buffer held.
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

std::string GetWindowString(HWND hwnd) {
    int length = GetWindowTextLength(hwnd);
    if (length <= 0) return {};
    // One byte more than the length, for the closing zero: a text of 5 bytes is fetched into 6,
    // then cut to the count that was really copied.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int got = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(0, got)));
    return text;
}

HWND SetFocus(HWND hwnd) {
    HWND previous = GetFocus();
    if (hwnd == 0) {
        if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
        return previous;
    }
    QWidget* w = WidgetOf(hwnd);
    if (!w) return previous;
    // Qt gives the keyboard only to a widget in the active window, so the window is activated
    // first; in a hidden one the focus is merely noted for later.
    if (!w->window()->isActiveWindow() && w->window()->isVisible()) w->window()->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus() {
    QWidget* f = QApplication::focusWidget();
    if (!f) return 0;
    // The focus may be on an inner widget without a handle; the nearest ancestor that has one is
    // reported.
    return HandleOfWidget(f);
}

HWND SetActiveWindow(HWND hwnd) {
    HWND previous = QApplication::activeWindow() ? HandleOfWidget(QApplication::activeWindow()) : 0;
    // A control's handle will do as well: the window it is in is activated, unless that is hidden.
    QWidget* w = WidgetOf(TopLevelOf(hwnd));
    if (w && w->isVisible()) Activate(w);
    return previous;
}

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL erase) {
    WindowRecord* record = FindRecord(hwnd);
    if (!record) return FALSE;
    if (DialogState* dialog = DialogOf(hwnd)) {
        // Only ever set here, so a later call without erase does not cancel an erasing already
        // asked for.
        if (erase) dialog->eraseWanted = true;
        RequestPaint(hwnd);
        if (dialog->window) dialog->window->update();
        return TRUE;
    }
    if (record->widget && record->redraw) {
        record->widget->update();
        // A scroll area draws its contents on its viewport, a separate widget that updating the
        // area itself does not repaint.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(record->widget.data())) area->viewport()->update();
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    if (PaintPending(hwnd)) {
        // Withdrawn before the message is sent, or the same request would bring a second WM_PAINT
        // later.
        CancelPaint(hwnd);
        SendMessage(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}
