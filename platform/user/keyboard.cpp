#include "platform/user/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

#include "platform/user/message_loop.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

// The original key of a key message, named by a serial in the upper half of
// the message's lParam (the lower half keeps the Win16 key data).
struct KeyRecord {
    QPointer<QObject> receiver;
    std::unique_ptr<QKeyEvent> event;
    BYTE modifiers = 0;
    bool charPosted = false;
    bool delivered = false;
    bool consumed = false;
};

std::map<unsigned long long, KeyRecord>& keys() {
    static std::map<unsigned long long, KeyRecord> k;
    return k;
}

unsigned long long nextSerial = 1;
// The key event the layer hands to a widget itself, which the filter lets
// pass. Only that event: its delivery may run a nested loop (a button that
// Space presses opens a dialog), whose keys are the filter's again.
const QEvent* redelivering = nullptr;

// Hands a key event to a widget past the filter.
void SendPastFilter(QObject* receiver, QKeyEvent* event) {
    const QEvent* outer = redelivering;
    redelivering = event;
    QCoreApplication::sendEvent(receiver, event);
    redelivering = outer;
}

unsigned long long SerialOf(LPARAM lParam) {
    return static_cast<unsigned long long>(static_cast<std::uint64_t>(lParam) >> 32);
}

KeyRecord* RecordOf(LPARAM lParam) {
    auto it = keys().find(SerialOf(lParam));
    return it == keys().end() ? nullptr : &it->second;
}

BYTE ModifiersOf(Qt::KeyboardModifiers m) {
    BYTE result = 0;
    if (m & Qt::ShiftModifier) result |= FSHIFT;
    if (m & Qt::ControlModifier) result |= FCONTROL;
    if (m & Qt::AltModifier) result |= FALT;
    return result;
}

class KeyboardFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event == redelivering) return false;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget) return false;
        // A disabled window (the owner of a modal run) takes no keys; Qt
        // hands this filter the keys of disabled widgets all the same.
        if (!widget->isEnabled()) return false;
        if (!TakesInput(widget)) return true;
        // Popups (a combo box's list, menus) and a menu bar that has the
        // keyboard keep their own keys.
        if (widget->window()->windowType() == Qt::Popup || qobject_cast<QMenuBar*>(widget)) return false;
        HWND hwnd = HandleOfWidget(widget);
        if (!hwnd) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        bool press = event->type() == QEvent::KeyPress;
        bool alt = key->modifiers() & Qt::AltModifier;
        unsigned long long serial = nextSerial++;
        KeyRecord record;
        record.receiver = object;
        record.event.reset(static_cast<QKeyEvent*>(key->clone()));
        record.modifiers = ModifiersOf(key->modifiers());
        keys()[serial] = std::move(record);
        while (keys().size() > 512) keys().erase(keys().begin());
        UINT message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        std::uint64_t low = 1u | (press ? 0u : 0xC0000000u) | (alt ? 0x20000000u : 0u);
        LPARAM lParam = static_cast<LPARAM>((static_cast<std::uint64_t>(serial) << 32) | low);
        PostMessage(hwnd, message, VirtualKeyOfQtKey(key->key()), lParam);
        key->accept();
        return true;
    }
};

// The character a key makes, as Win16 gives it: control codes with Ctrl.
unsigned CharacterOf(const QKeyEvent& key) {
    QString text = key.text();
    unsigned c = 0;
    if (!text.isEmpty()) c = text.at(0).unicode();
    int k = key.key();
    if (key.modifiers() & Qt::ControlModifier) {
        if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<unsigned>(k - Qt::Key_A + 1);
        return (c < 0x20) ? c : 0;
    }
    if (c == 0) {
        switch (k) {
        case Qt::Key_Return: case Qt::Key_Enter: return '\r';
        case Qt::Key_Tab: case Qt::Key_Backtab: return '\t';
        case Qt::Key_Escape: return 0x1B;
        case Qt::Key_Backspace: return '\b';
        default: break;
        }
    }
    if (c == 0x7F) return 0;  // Delete makes no character
    return c;
}

void Redeliver(KeyRecord& record) {
    if (record.delivered) return;
    record.delivered = true;
    if (!record.receiver) return;
    std::unique_ptr<QKeyEvent> copy(static_cast<QKeyEvent*>(record.event->clone()));
    SendPastFilter(record.receiver, copy.get());
}

void SendMadeKey(HWND hwnd, QEvent::Type type, int qtKey, const QString& text) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return;
    QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget;
    QKeyEvent event(type, qtKey, Qt::NoModifier, text);
    SendPastFilter(target, &event);
}

}  // namespace

void InstallKeyboardFilter() {
    static KeyboardFilter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new KeyboardFilter(qApp);
    qApp->installEventFilter(filter);
}

UINT VirtualKeyOfQtKey(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<UINT>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<UINT>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    default: return 0;
    }
}

int QtKeyOfVirtualKey(UINT vk) {
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
    if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    default: return 0;
    }
}

BYTE KeyModifiers(const MSG& msg) {
    KeyRecord* record = RecordOf(msg.lParam);
    if (record) return record->modifiers;
    return (msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR) ? FALT : 0;
}

void MarkKeyConsumed(const MSG& msg) {
    if (KeyRecord* record = RecordOf(msg.lParam)) record->consumed = true;
}

bool KeyConsumed(const MSG& msg) {
    KeyRecord* record = RecordOf(msg.lParam);
    return record && record->consumed;
}

void DeliverKeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    KeyRecord* record = RecordOf(lParam);
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    bool character = message == WM_CHAR || message == WM_SYSCHAR;
    if (record) {
        if (record->consumed) return;
        // A key that makes a character reaches the widget with its
        // character message, so that whatever takes the character first
        // (an accelerator) keeps it from the widget.
        if (down && record->charPosted) return;
        Redeliver(*record);
        return;
    }
    // A message the program made itself.
    if (character) {
        unsigned c = static_cast<unsigned>(wParam);
        int qtKey = c == '\r' ? Qt::Key_Return : c == '\t' ? Qt::Key_Tab : c == '\b' ? Qt::Key_Backspace : 0;
        QString text = QString(QChar(static_cast<char16_t>(c)));
        SendMadeKey(hwnd, QEvent::KeyPress, qtKey, text);
        return;
    }
    int qtKey = QtKeyOfVirtualKey(static_cast<UINT>(wParam));
    if (!qtKey) return;
    SendMadeKey(hwnd, down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, QString());
}

}  // namespace user

using namespace user;

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    KeyRecord* record = RecordOf(msg->lParam);
    if (!record || record->charPosted) return FALSE;
    unsigned c = CharacterOf(*record->event);
    if (c == 0) return FALSE;
    record->charPosted = true;
    PostMessageFirst(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, c, msg->lParam);
    return TRUE;
}
