// The Confirmations and Locks preferences: dialogs of check boxes alone.
#include <array>
#include <cstdint>

#include "preferences/preference_boxes.h"
#include "preferences/preference_dialogs.h"

namespace {

using namespace PreferenceControls;

// Each row ties a control to its setting through a member pointer. Showing, storing and toggling
// all walk this table, so a row added here takes part in all three.
constexpr std::array<PreferenceBox, 4> ConfirmationBoxes = {{
    {ConfirmDelBox, &SettingsRecord::ConfirmDel},
    {ConfirmExitBox, &SettingsRecord::ConfirmExit},
    {PauseAfterRcsBox, &SettingsRecord::PauseAfterRCS},
    {ConfirmEmptySuggestBox, &SettingsRecord::ConfirmEmptySuggest},
}};

constexpr std::array<PreferenceBox, 2> LockBoxes = {{
    {LockCheckinBox, &SettingsRecord::DefLockCheckin},
    {LockCheckoutBox, &SettingsRecord::DefLockCheckout},
}};

// Serves both dialogs, which differ only in the boxes passed in. TRUE tells the dialog manager the
// message was handled, FALSE leaves it to default processing.
BOOL FlagPreferencesProc(std::span<const PreferenceBox> boxes, HWND dialog, UINT message,
                         WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        ShowPreferenceBoxes(dialog, boxes);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        switch (id) {
        case IDOK:
            // The settings are written only here, from the state of the boxes, so Cancel has
            // nothing to undo.
            StorePreferenceBoxes(dialog, boxes);
            PreferencesDirty = true;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDHELP:
            ShowPreferencesHelp(dialog);
            return TRUE;
        default:
            break;
        }
        // lParam carries two words: the notification code high, the control's handle low.
        // BN_CLICKED is 0, so the id must also match a row before a box flips.
        const auto packed = static_cast<std::uintptr_t>(lParam);
        if (HIWORD(packed) == BN_CLICKED && TogglePreferenceBox(dialog, boxes, id, LOWORD(packed)))
            return TRUE;
        break;
    }
    default:
        break;
    }
    return FALSE;
}

}  // namespace

BOOL PREFCONFIRMATIONSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FlagPreferencesProc(ConfirmationBoxes, dialog, message, wParam, lParam);
}

BOOL PREFLOCKSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FlagPreferencesProc(LockBoxes, dialog, message, wParam, lParam);
}
