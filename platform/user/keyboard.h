// Keyboard input as messages: an application event filter turns key
// presses and releases aimed at our windows into posted WM_KEYDOWN/WM_KEYUP
// (WM_SYSKEYDOWN with Alt), TranslateMessage adds WM_CHAR, and the default
// window procedure hands the original key to the widget when the message
// reaches it, so that typing works while accelerators and dialog
// navigation see every key first.
#pragma once

#include <Qt>

#include "platform/user.h"

class QWidget;

namespace user {

void InstallKeyboardFilter();

UINT VirtualKeyOfQtKey(int qtKey);
int QtKeyOfVirtualKey(UINT virtualKey);

// The modifiers held with a key message (FSHIFT, FCONTROL, FALT).
BYTE KeyModifiers(const MSG& msg);
// Key messages whose original key was taken by dialog navigation: their
// release and character are dropped as well.
void MarkKeyConsumed(const MSG& msg);
bool KeyConsumed(const MSG& msg);
// Hands the key of a key or character message to the widget: the original
// Qt key when the message carries one, else a key made from the message.
void DeliverKeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace user
