// IsDialogMessage: the keyboard interface of dialogs. Tab and Shift+Tab move
// among the WS_TABSTOP controls (into a group of radio buttons at its
// checked one), arrows move inside a group of buttons, Enter presses the
// focused push button or else the default one (unless the focused control
// wants it, WM_GETDLGCODE), Escape is Cancel and F1 is the Help button; in a
// dialog that asks for it (a message box) a letter alone presses the push
// button it is the mnemonic of. Every other message for the dialog is
// translated and dispatched.
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/keyboard.h"

namespace user {
namespace {

bool CanFocus(HWND control) {
    WindowRecord* record = FindRecord(control);
    QWidget* widget = record ? record->widget.data() : nullptr;
    return widget && widget->isEnabled() && widget->isVisible() && record->kind != WindowKind::Shade &&
           record->kind != WindowKind::Static && record->kind != WindowKind::Icon &&
           widget->focusPolicy() != Qt::NoFocus;
}

// The focused control of the dialog, 0 when none of its controls has it.
HWND FocusedControl(HWND dialog) {
    HWND focus = GetFocus();
    return focus && GetParent(focus) == dialog ? focus : 0;
}

// The bounds [first, last] in the template order of the group of the
// control at index at (WS_GROUP starts a group).
std::pair<int, int> GroupBounds(const std::vector<HWND>& controls, int at) {
    auto starts = [&](int i) {
        WindowRecord* r = FindRecord(controls[static_cast<std::size_t>(i)]);
        return r && (r->style & WS_GROUP);
    };
    int n = static_cast<int>(controls.size());
    int first = at;
    while (first > 0 && !starts(first)) --first;
    int last = at;
    while (last + 1 < n && !starts(last + 1)) ++last;
    return {first, last};
}

// Tabbing into a group of radio buttons lands on its checked one.
HWND CheckedInGroup(HWND dialog, HWND control) {
    DialogState* state = DialogOf(dialog);
    if (!state || !IsRadioButton(control)) return control;
    const auto& controls = state->controls;
    auto it = std::find(controls.begin(), controls.end(), control);
    if (it == controls.end()) return control;
    auto [first, last] = GroupBounds(controls, static_cast<int>(it - controls.begin()));
    for (int i = first; i <= last; ++i) {
        HWND radio = controls[static_cast<std::size_t>(i)];
        if (IsRadioButton(radio) && CanFocus(radio) && SendMessage(radio, BM_GETCHECK, 0, 0)) return radio;
    }
    return control;
}

HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
    DialogState* state = DialogOf(dialog);
    if (!state || state->controls.empty()) return 0;
    const auto& controls = state->controls;
    int n = static_cast<int>(controls.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (controls[static_cast<std::size_t>(i)] == from) start = i;
    // Tab leaves a group of radio buttons: its own tab stop is no next one.
    std::pair<int, int> radios{-1, -2};
    if (start >= 0 && IsRadioButton(from)) radios = GroupBounds(controls, start);
    for (int step = 1; step <= n; ++step) {
        int i = start < 0 ? (backwards ? n - step : step - 1)
                          : ((start + (backwards ? -step : step)) % n + n) % n;
        HWND control = controls[static_cast<std::size_t>(i)];
        if (i >= radios.first && i <= radios.second && IsRadioButton(control)) continue;
        WindowRecord* record = FindRecord(control);
        if (record && (record->style & WS_TABSTOP) && CanFocus(control)) return CheckedInGroup(dialog, control);
    }
    return 0;
}

// The next control in the focused one's group (WS_GROUP starts a group).
HWND NextInGroup(HWND dialog, HWND from, bool backwards) {
    DialogState* state = DialogOf(dialog);
    if (!state) return 0;
    const auto& controls = state->controls;
    int n = static_cast<int>(controls.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (controls[static_cast<std::size_t>(i)] == from) at = i;
    if (at < 0) return 0;
    auto [first, last] = GroupBounds(controls, at);
    int size = last - first + 1;
    for (int step = 1; step < size; ++step) {
        int i = first + ((at - first + (backwards ? -step : step)) % size + size) % size;
        HWND control = controls[static_cast<std::size_t>(i)];
        if (CanFocus(control)) return control;
    }
    return 0;
}

void PressButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF), MAKELPARAM(button, BN_CLICKED));
}

// The push button whose text marks this letter or digit with '&' (a disabled
// one too: pressing it beeps), 0 when none does.
HWND MnemonicButton(HWND dialog, UINT vk) {
    DialogState* state = DialogOf(dialog);
    if (!state) return 0;
    for (HWND control : state->controls) {
        if (!IsPushButton(control) || !IsWindowVisible(control)) continue;
        std::string text = GetWindowString(control);
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&') continue;
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            if (static_cast<UINT>(std::toupper(static_cast<unsigned char>(text[i + 1]))) == vk) return control;
            break;
        }
    }
    return 0;
}

bool WantsArrows(HWND control) {
    WindowRecord* record = FindRecord(control);
    return record && (record->kind == WindowKind::Edit || record->kind == WindowKind::ListBox ||
                      record->kind == WindowKind::ComboBox || record->kind == WindowKind::TextView);
}

bool HandleKey(HWND dialog, MSG* msg) {
    UINT vk = static_cast<UINT>(msg->wParam);
    BYTE mods = KeyModifiers(*msg);
    HWND focus = FocusedControl(dialog);
    switch (vk) {
    case VK_TAB: {
        if (mods & (FCONTROL | FALT)) return false;
        HWND next = NextTabStop(dialog, focus, mods & FSHIFT);
        if (next) FocusControl(next);
        return true;
    }
    case VK_RETURN: {
        if (mods & FALT) return false;
        if (focus && (SendMessage(focus, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(msg)) & DLGC_WANTMESSAGE))
            return false;
        if (focus && IsPushButton(focus)) PressButton(dialog, GetDlgCtrlID(focus));
        else PressButton(dialog, DefaultButtonId(dialog));
        return true;
    }
    case VK_ESCAPE:
        if (mods) return false;
        PressButton(dialog, IDCANCEL);
        return true;
    case VK_F1: {
        // The dialog's Help button, where it has one.
        HWND help = GetDlgItem(dialog, IDHELP);
        if (mods || !help || !IsPushButton(help) || !IsWindowVisible(help)) return false;
        PressButton(dialog, IDHELP);
        return true;
    }
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: {
        if (!focus || WantsArrows(focus) || mods) return false;
        HWND next = NextInGroup(dialog, focus, vk == VK_UP || vk == VK_LEFT);
        if (!next) return true;
        FocusControl(next);
        // A radio button reached by the arrows is clicked, as a user would.
        if (IsRadioButton(next)) NotifyParent(next, BN_CLICKED);
        return true;
    }
    default: {
        DialogState* state = DialogOf(dialog);
        bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
        if (!state || !state->plainMnemonics || !letter || (mods & (FCONTROL | FALT))) return false;
        HWND button = MnemonicButton(dialog, vk);
        if (!button) return false;
        PressButton(dialog, GetDlgCtrlID(button));
        return true;
    }
    }
}

}  // namespace
}  // namespace user

using namespace user;

BOOL SetDialogAccelerators(HWND dialog, HACCEL table) {
    DialogState* state = DialogOf(dialog);
    if (!state) return FALSE;
    state->accelerators = table;
    return TRUE;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsDialogWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && TopLevelOf(msg->hwnd) != dialog) return FALSE;
    DialogState* state = DialogOf(dialog);
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN || msg->message == WM_CHAR;
    if (key && state && state->accelerators && !KeyConsumed(*msg) &&
        TranslateAccelerator(dialog, state->accelerators, msg)) {
        if (IsWindow(dialog)) SendIdle(dialog);
        return TRUE;
    }
    switch (msg->message) {
    case WM_KEYDOWN:
        if (HandleKey(dialog, msg)) {
            MarkKeyConsumed(*msg);
            if (IsWindow(dialog)) SendIdle(dialog);
            return TRUE;
        }
        break;
    case WM_KEYUP:
    case WM_CHAR:
        if (KeyConsumed(*msg)) return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
