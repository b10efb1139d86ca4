/*
 * Copies settings into check boxes and back through a table pairing control ids with member
 * pointers; between the two, a click changes only the control.
 */
#include "preferences/preference_boxes.h"

#include <cstdint>

#include "services/controls.h"
#include "services/program.h"

void ShowPreferenceBoxes(HWND dialog, std::span<const PreferenceBox> boxes) {
    for (const PreferenceBox& box : boxes)
        CheckDlgButton(dialog, box.id, Settings.*box.setting != 0 ? 1 : 0);
}

void StorePreferenceBoxes(HWND dialog, std::span<const PreferenceBox> boxes) {
    // A setting of 5, say, shows as checked and is stored back as 1.
    for (const PreferenceBox& box : boxes)
        Settings.*box.setting = IsDlgButtonChecked(dialog, box.id) != 0 ? 1 : 0;
}

bool TogglePreferenceBox(HWND dialog, std::span<const PreferenceBox> boxes, int id, HWND control) {
    for (const PreferenceBox& box : boxes) {
        if (box.id != id) continue;
        // With a zero control handle the box is looked up by its id.
        ToggleCheckBox(control != 0 ? control : GetDlgItem(dialog, id));
        return true;
    }
    return false;
}

void ShowPreferencesHelp(HWND dialog) {
    WinHelp(dialog, HelpFileName, HELP_KEY, reinterpret_cast<std::uintptr_t>("Preferences"));
}
