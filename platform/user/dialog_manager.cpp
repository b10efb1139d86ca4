/*
 * Builds dialogs from templates, runs modal ones in a nested message loop and answers the calls
 * that reach controls by id. CreateDialogWindow registers the record, builds the window, menu,
 * controls and overlay in that order, then sends WM_INITDIALOG. RunModalDialog wraps it: it
 * disables the owner, pumps messages until EndDialog sets the ended flag in DialogState or the
 * dialog is destroyed, and then gives the owner back. Any message sent to a dialog may destroy it,
 * so handles are checked and state is looked up again after such calls.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cctype>

#include "platform/kernel.h"
#include "platform/user/caption_bar.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/message_loop.h"
#include "platform/user/menus.h"

namespace user {
namespace {

// Not owned here; null while nobody watches. RunModalDialog tests it before each use.
ModalObserver* observer = nullptr;

// Only the first text is lowered, so the second must already be in lower case or it can never
// match.
bool SameText(const std::string& a, const char* b) {
    std::string lower(a);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == b;
}

// Where a dialog goes: its template's place from the owner's client area
// (the screen's corner without an owner), kept on the screen.
QPoint DialogPosition(const DialogState& state, const DialogTemplate& tmpl, HWND owner, const QSize& frame) {
    QPoint origin;
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // ClientOf gives null for a missing owner and for one that is not a dialog; both then use the
    // screen's corner.
    if (QWidget* ownerClient = ClientOf(TopLevelOf(owner))) origin = ownerClient->mapToGlobal(QPoint(0, 0));
    else origin = available.topLeft();
    QRect r = DialogUnitsToPixels(state, tmpl.x, tmpl.y, 0, 0);
    return KeepOnScreen(origin + r.topLeft(), frame);
}

}  // namespace

// The inner max keeps the upper bound from falling below the lower one, which std::clamp does not
// allow; a window larger than the screen thus sits at its top left. On a screen with left 0 and
// right 1023, a frame 400 wide asked for at 900 moves to 623.
QPoint KeepOnScreen(QPoint corner, const QSize& frame) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    corner.setX(std::clamp(corner.x(), available.left(), std::max(available.left(), available.right() - frame.width())));
    corner.setY(std::clamp(corner.y(), available.top(), std::max(available.top(), available.bottom() - frame.height())));
    return corner;
}

std::string DialogState::text() const { return window ? FromQt(window->windowTitle()) : std::string(); }

void DialogState::setText(const std::string& text) {
    if (window) window->setWindowTitle(ToQt(text));
}

DialogState* DialogOf(HWND hwnd) { return StateOf<DialogState>(hwnd); }

DialogWindow* FrameOf(HWND dialog) {
    DialogState* state = DialogOf(dialog);
    return state ? state->window.data() : nullptr;
}

QWidget* ClientOf(HWND dialog) {
    DialogWindow* frame = FrameOf(dialog);
    return frame ? frame->client() : nullptr;
}

void DialogBaseUnits(const QFont& font, int* baseX, int* baseY) {
    QFontMetrics fm(font);
    // The 52 letters are averaged with rounding: a width of 364 gives 364 / 26 = 14, then (14 + 1)
    // / 2 = 7. The lower bound of 1 keeps dialog units from collapsing to nothing.
    int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    *baseX = std::max(1, (width / 26 + 1) / 2);
    *baseY = std::max(1, fm.height());
}

// Unknown face names get the sans family. A size of zero or less counts as 8 points, which makes 8
// * 96 / 72 = 10 pixels after truncation; nothing goes below 6.
QFont DialogFont(const std::string& name, int pointSize) {
    QString family = QStringLiteral("DejaVu Sans");
    if (SameText(name, "courier") || SameText(name, "courier new") || SameText(name, "fixedsys") ||
        SameText(name, "terminal"))
        family = QStringLiteral("DejaVu Sans Mono");
    else if (SameText(name, "tms rmn") || SameText(name, "times new roman") || SameText(name, "times"))
        family = QStringLiteral("DejaVu Serif");
    QFont font(family);
    font.setStyleHint(family.contains("Mono") ? QFont::Monospace : QFont::SansSerif);
    // Points at the 96 dots per inch the templates were laid out for, so
    // that dialogs have one size on every display.
    font.setPixelSize(std::max(6, (pointSize > 0 ? pointSize : 8) * 96 / 72));
    return font;
}

// Horizontal units are quarters of baseX and vertical ones eighths of baseY, rounded by adding
// half the divisor. With base units 6 and 13, 50 units across give 302 / 4 = 75 pixels and 14 down
// give 186 / 8 = 23.
QRect DialogUnitsToPixels(const DialogState& dialog, int x, int y, int cx, int cy) {
    auto h = [&](int v) { return (v * dialog.baseX + 2) / 4; };
    auto v = [&](int u) { return (u * dialog.baseY + 4) / 8; };
    return QRect(h(x), v(y), h(cx), v(cy));
}

HWND FirstTabStop(HWND dialog) {
    DialogState* state = DialogOf(dialog);
    if (!state) return 0;
    for (HWND control : state->controls) {
        WindowRecord* record = FindRecord(control);
        QWidget* widget = record ? record->widget.data() : nullptr;
        // Tests isHidden rather than isVisible because CreateDialogWindow asks before the dialog
        // is shown, when no control is visible yet.
        if (widget && (record->style & WS_TABSTOP) && widget->isEnabledTo(nullptr) && !widget->isHidden())
            return control;
    }
    return 0;
}

void FocusControl(HWND control) {
    if (IsEditControl(control)) SelectAllText(control);
    if (QWidget* widget = WidgetOf(control)) widget->setFocus(Qt::TabFocusReason);
}

// The first match in template order wins. IDOK is returned even when the dialog has no such
// button, so callers cannot take it as proof of one.
int DefaultButtonId(HWND dialog) {
    DialogState* state = DialogOf(dialog);
    if (state)
        for (HWND control : state->controls) {
            WindowRecord* record = FindRecord(control);
            if (record && IsPushButton(control) && (record->style & 0x0F) == BS_DEFPUSHBUTTON) return record->id;
        }
    return IDOK;
}

namespace {

// The window the desktop is to keep a new one above: its owner, or, while
// that is not on the screen yet (a dialog showing a box while it opens),
// the nearest owner up the chain that is. A window that is not mapped
// keeps nothing above anything, and the box would go under the window it
// blocks at the first click on that window.
HWND ShownOwner(HWND owner) {
    constexpr int ChainLimit = 64;  // guards against a loop of owners
    HWND window = TopLevelOf(owner);
    for (int i = 0; window && i < ChainLimit; ++i) {
        WindowRecord* record = FindRecord(window);
        if (!record) return 0;
        if (QWidget* widget = record->widget; widget && widget->isVisible()) return window;
        window = TopLevelOf(record->owner);
    }
    return 0;
}

}  // namespace

void SetTransientOwner(HWND dialog, HWND owner) {
    // Kept above its owner by the window manager.
    QWidget* window = WidgetOf(dialog);
    QWidget* above = WidgetOf(ShownOwner(owner));
    if (!window || !above || !above->windowHandle()) return;
    // Asking for winId makes Qt create the native window; before that windowHandle is null and
    // there is nothing to attach the parent to.
    window->winId();
    if (window->windowHandle()) window->windowHandle()->setTransientParent(above->windowHandle());
}

void SetModalObserver(ModalObserver* o) { observer = o; }
ModalObserver* CurrentModalObserver() { return observer; }

// A destroyed dialog counts as ended, so a loop waiting on this cannot wait for a window that is
// gone.
bool ModalEnded(HWND dialog) {
    DialogState* state = DialogOf(dialog);
    return !state || state->ended;
}

HWND CreateDialogWindow(const DialogTemplate& tmpl, HWND owner, DLGPROC procedure, bool modal, LPARAM user) {
    auto record = std::make_unique<WindowRecord>();
    record->className = tmpl.className.empty() ? std::string("#32770") : tmpl.className;
    record->kind = WindowKind::Dialog;
    record->style = tmpl.style;
    record->owner = TopLevelOf(owner);
    record->procedure = DialogWindowProc;
    auto state = std::make_unique<DialogState>();
    // The state moves into the record and the record into the window table; this plain pointer
    // stays usable only while the dialog is registered.
    DialogState* s = state.get();
    s->dialogProc = procedure;
    s->templateName = tmpl.name;
    s->bordlg = SameText(tmpl.className, "bordlg");
    s->modal = modal;
    s->user = user;
    s->font = DialogFont(tmpl.fontName, tmpl.fontSize);
    DialogBaseUnits(s->font, &s->baseX, &s->baseY);
    record->state = std::move(state);
    HWND hwnd = RegisterWindow(std::move(record));
    if (!hwnd) return 0;

    auto* window = new DialogWindow(hwnd);
    BindWidget(hwnd, window);
    s->window = window;
    window->setFont(s->font);
    window->setWindowTitle(ToQt(tmpl.caption));
    // A popup or modal frame is a dialog to the desktop; an overlapped
    // window (the main window) is a window of its own with a taskbar entry.
    bool dialogFrame = (tmpl.style & WS_POPUP) || (tmpl.style & DS_MODALFRAME) || modal;
    Qt::WindowFlags flags = dialogFrame ? Qt::Dialog : Qt::Window;
    // A window manager adds the buttons it likes to a dialog's title bar
    // (openbox a minimise and a maximise box to every one): the layer draws
    // the frame of windows that want only Close, a sizing border included,
    // and leaves the desktop's to those that ask for more.
    bool ownFrame = WantsOwnFrame(tmpl.style);
    if (ownFrame) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (tmpl.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (tmpl.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
        // A window without a sizing border gets no maximise button, even when its style asks for
        // one.
        if ((tmpl.style & WS_MAXIMIZEBOX) && (tmpl.style & WS_THICKFRAME)) flags |= Qt::WindowMaximizeButtonHint;
    }
    window->setWindowFlags(flags);
    // WS_CAPTION is made of two bits, so both are compared; a plain border alone must not bring a
    // title bar.
    if (ownFrame) window->setOwnFrame((tmpl.style & WS_CAPTION) == WS_CAPTION, tmpl.style & WS_THICKFRAME);
    if (!tmpl.menu.empty())
        if (const MenuTemplate* menu = FindMenuTemplate(tmpl.menu)) {
            s->menu = MenuFromTemplate(*menu);
            AttachMenuBar(hwnd, s->menu);
        }
    // Sized after the frame and menu bar are in place, because the window size is worked out from
    // the client size plus the room they take.
    QRect client = DialogUnitsToPixels(*s, 0, 0, tmpl.cx, tmpl.cy);
    window->setClientSize(client.size());
    if (!(tmpl.style & WS_THICKFRAME)) window->setFixedSize(window->size());
    window->move(DialogPosition(*s, tmpl, owner, window->size()));
    SetTransientOwner(hwnd, owner);

    for (const ControlTemplate& control : tmpl.controls) {
        QRect place = DialogUnitsToPixels(*s, control.x, control.y, control.cx, control.cy);
        HWND child = CreateControl(hwnd, control, place);
        // A control that could not be made is left out and the rest still follow. The order of
        // this list decides FirstTabStop and which of two equal ids GetDlgItem finds.
        if (child) s->controls.push_back(child);
    }
    // Made after the controls and raised, so that the picture lies above them.
    s->overlay = new PaintOverlay(window->client());
    s->overlay->setGeometry(window->client()->rect());
    s->overlay->raise();
    s->overlay->show();

    HWND first = FirstTabStop(hwnd);
    LRESULT focusWanted = SendMessage(hwnd, WM_INITDIALOG, first, user);
    // The procedure may have destroyed the dialog while handling the message; the state pointer
    // must not be used from here on.
    if (!IsWindow(hwnd)) return 0;
    // A zero answer means the procedure placed the focus itself. The control is checked again
    // because the procedure could have destroyed it.
    if (focusWanted && first && IsWindow(first)) FocusControl(first);
    // A modal dialog is left hidden here; RunModalDialog shows it once beforeShow has run.
    if ((tmpl.style & WS_VISIBLE) && !modal) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

namespace {

// A modal run's hold on its owner: taken before the dialog's WM_INITDIALOG,
// so that nothing the dialog shows while it opens leaves the owner live,
// and given back on every way out.
class OwnerHold {
public:
    // Takes hold only of an owner that is enabled now. In nested runs on one owner, the inner one
    // therefore does not enable what the outer one disabled.
    explicit OwnerHold(HWND owner) : owner_(TopLevelOf(owner)) {
        if (owner_ && IsWindow(owner_) && IsWindowEnabled(owner_)) {
            EnableWindow(owner_, FALSE);
            held_ = true;
        }
    }
    ~OwnerHold() { release(); }
    // Clearing the flag makes a second call do nothing, so the destructor is harmless after an
    // early release.
    void release() {
        if (held_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
        held_ = false;
    }
    OwnerHold(const OwnerHold&) = delete;
    OwnerHold& operator=(const OwnerHold&) = delete;
private:
    HWND owner_;
    bool held_ = false;
};

}  // namespace

int RunModalDialog(const DialogTemplate& tmpl, HWND owner, DLGPROC procedure, LPARAM user,
                   const std::function<void(HWND)>& beforeShow) {
    owner = TopLevelOf(owner);
    OwnerHold hold(owner);
    HWND hwnd = CreateDialogWindow(tmpl, owner, procedure, true, user);
    // Destroyed while it opened: no dialog to run.
    if (!hwnd) return -1;
    if (beforeShow) beforeShow(hwnd);
    DialogState* state = DialogOf(hwnd);
    bool quit = false;
    int quitCode = 0;
    // A dialog that ended while it opened is never shown.
    if (state && !state->ended) {
        ShowWindow(hwnd, SW_SHOW);
        PushModal(hwnd);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (observer && IsWindow(hwnd)) observer->modalStarted(hwnd);
        // IsWindow comes first because DialogOf gives null for a destroyed dialog.
        while (IsWindow(hwnd) && !DialogOf(hwnd)->ended) {
            MSG msg;
            // Zero means WM_QUIT, which this loop has now consumed. The code is kept and posted
            // again after the cleanup, so that the outer loop ends too.
            if (!GetMessage(&msg, 0, 0, 0)) {
                quit = true;
                quitCode = static_cast<int>(msg.wParam);
                break;
            }
            if (!IsDialogMessage(DialogForKeys(hwnd, msg), &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        PopModal(hwnd);
    }
    // Looked up afresh, since the loop may have destroyed the dialog and left the old pointer
    // dangling. The result has to be read before DestroyWindow.
    state = DialogOf(hwnd);
    int result = state ? state->result : -1;
    // The owner comes back before the dialog goes, so that it takes the
    // activation the dialog gives up.
    hold.release();
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    if (owner && IsWindow(owner) && IsWindowVisible(owner)) SetActiveWindow(owner);
    if (quit) PostQuitMessage(quitCode);
    return result;
}

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = DialogOf(hwnd);
    if (!state) return 0;
    if (state->dialogProc) {
        BOOL handled = state->dialogProc(hwnd, message, wParam, lParam);
        // The answer to WM_INITDIALOG goes back even when it is zero, because CreateDialogWindow
        // decides the focus by it.
        if (handled || message == WM_INITDIALOG) return handled;
        if (!FindRecord(hwnd)) return 0;
    } else if (message == WM_INITDIALOG) {
        // With no procedure to place the focus, TRUE lets the first tab stop have it.
        return TRUE;
    }
    switch (message) {
    case WM_CLOSE: {
        // Close means Cancel in a dialog.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        // A disabled Cancel button refuses the close with a beep. A dialog without one still gets
        // the IDCANCEL command, with a zero handle.
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        SendMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
        return 0;
    }
    case WM_ENTERIDLE:
    case WM_COMMAND:
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace user

using namespace user;

int DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure) {
    return DialogBoxParam(instance, templateName, owner, procedure, 0);
}

int DialogBoxParam(HINSTANCE, const char* templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
    const DialogTemplate* tmpl = templateName ? FindDialogTemplate(templateName) : nullptr;
    // The caller cannot tell a missing template from a dialog destroyed while opening: both give
    // -1.
    if (!tmpl) return -1;
    return RunModalDialog(*tmpl, owner, procedure, initParam);
}

HWND CreateDialog(HINSTANCE, const char* templateName, HWND owner, DLGPROC procedure) {
    const DialogTemplate* tmpl = templateName ? FindDialogTemplate(templateName) : nullptr;
    if (!tmpl) return 0;
    return CreateDialogWindow(*tmpl, owner, procedure, false);
}

LPARAM GetWindowLongPtr(HWND dialog, int index) {
    DialogState* state = DialogOf(dialog);
    return state && index == DWL_USER ? state->userValue : 0;
}

// Returns the value replaced. Zero is ambiguous: it may be the old value, another index or a
// window that is no dialog.
LPARAM SetWindowLongPtr(HWND dialog, int index, LPARAM value) {
    DialogState* state = DialogOf(dialog);
    if (!state || index != DWL_USER) return 0;
    const LPARAM previous = state->userValue;
    state->userValue = value;
    return previous;
}

// Marks the end without destroying anything: the modal loop notices the flag after the current
// message and cleans up. A modeless dialog is hidden and its creator still has to destroy it. A
// later call overwrites the result.
BOOL EndDialog(HWND dialog, int result) {
    DialogState* state = DialogOf(dialog);
    if (!state) return FALSE;
    state->ended = true;
    state->result = result;
    if (!state->modal) ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    DialogState* state = DialogOf(dialog);
    if (!state) return 0;
    for (HWND control : state->controls) {
        WindowRecord* record = FindRecord(control);
        // Ids are compared by their low 16 bits, so -1 and 65535 name the same control.
        if (record && (record->id & 0xFFFF) == (id & 0xFFFF)) return control;
    }
    return 0;
}

int GetDlgCtrlID(HWND control) {
    WindowRecord* record = FindRecord(control);
    // Dialogs have an owner but no parent in their record, so they give 0 here.
    return record && record->parent ? record->id : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowText(control, text) : FALSE;
}

int GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // The buffer is emptied for a missing control, so the caller never reads stale text.
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return GetWindowText(control, buffer, size);
}

std::string GetDlgItemString(HWND dialog, int id, int maxLength) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return {};
    std::string text = GetWindowString(control);
    // A negative maxLength means no limit.
    if (maxLength >= 0) text.resize(Utf8FitLength(text, static_cast<std::size_t>(maxLength)));
    return text;
}

// TRUE says that the control was found, not that its state changed.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

// Both ends of the range are included and ids without a control are skipped. For 101 to 103 with
// 102 chosen, the messages carry 0, 1, 0; a checkId outside the range clears the whole group.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    if (!DialogOf(dialog)) return FALSE;
    for (int id = firstId; id <= lastId; ++id)
        if (HWND control = GetDlgItem(dialog, id)) SendMessage(control, BM_SETCHECK, id == checkId ? 1 : 0, 0);
    return TRUE;
}
