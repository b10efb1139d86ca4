// The preference dialogs: Confirmations, Display and Locks. Each shows the
// current values; OK stores them in memory and sets PreferencesDirty (they
// reach the file only when the settings are saved), Cancel stores nothing.
#pragma once

#include "platform/windows.h"

// The controls of the templates "PrefConfirmations", "PrefDisplay" and
// "PrefLocks" besides OK, Cancel and Help.
namespace PreferenceControls {
// Confirmations
constexpr int ConfirmDelBox = 121;
constexpr int ConfirmExitBox = 122;
constexpr int PauseAfterRcsBox = 156;
constexpr int ConfirmEmptySuggestBox = 157;
// Display
constexpr int TabStopEdit = 112;
constexpr int AnimatedIconBox = 140;
constexpr int LongListBox = 125;
constexpr int RunDosAsIconBox = 151;
constexpr int FontCombo = 130;
// Locks
constexpr int LockCheckinBox = 123;
constexpr int LockCheckoutBox = 124;
}  // namespace PreferenceControls

// Template "PrefConfirmations". Ends with 1 after OK, 0 after Cancel.
BOOL PREFCONFIRMATIONSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Template "PrefLocks". Ends with 1 after OK, 0 after Cancel.
BOOL PREFLOCKSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Template "PrefDisplay", owned by the main window or by the text viewer.
// It previews a picked font in an open viewer (Cancel puts the font back),
// gives the viewer its tab stops at OK and starts or stops the main
// window's icon timer at OK. Ends with 1 after OK, 0 after Cancel.
BOOL PREFDISPLAYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
