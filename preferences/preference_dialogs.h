// The preference dialogs: Confirmations, Display and Locks. Each shows the
// current values; OK stores them in memory and sets PreferencesDirty (they
// reach the file only when the settings are saved), Cancel stores nothing.
#pragma once

#include "platform/windows.h"
#include "services/resource_ids.h"

// The controls of the templates "PrefConfirmations", "PrefDisplay" and
// "PrefLocks" besides OK, Cancel and Help.
namespace PreferenceControls {
// Confirmations
constexpr int ConfirmDelBox = IDC_CONFIRM_DEL_BOX;
constexpr int ConfirmExitBox = IDC_CONFIRM_EXIT_BOX;
constexpr int PauseAfterRcsBox = IDC_PAUSE_AFTER_RCS_BOX;
constexpr int ConfirmEmptySuggestBox = IDC_CONFIRM_EMPTY_SUGGEST_BOX;
// Display
constexpr int TabStopEdit = IDC_TAB_STOP_EDIT;
constexpr int AnimatedIconBox = IDC_ANIMATED_ICON_BOX;
constexpr int LongListBox = IDC_LONG_LIST_BOX;
constexpr int RunDosAsIconBox = IDC_RUN_DOS_AS_ICON_BOX;
constexpr int FontCombo = IDC_FONT_COMBO;
constexpr int CompareProgramEdit = IDC_COMPARE_PROGRAM_EDIT;
// Locks
constexpr int LockCheckinBox = IDC_LOCK_CHECKIN_BOX;
constexpr int LockCheckoutBox = IDC_LOCK_CHECKOUT_BOX;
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
