// What the preference dialogs share: check boxes that mirror number
// settings, and the help key.
#pragma once

#include <cstdint>
#include <span>

#include "platform/windows.h"
#include "settings/settings_file.h"

// One check box and the setting it shows.
struct PreferenceBox {
    int id;
    std::int16_t SettingsRecord::*setting;
};

// Each box checked while its setting is on (any value but 0).
void ShowPreferenceBoxes(HWND dialog, std::span<const PreferenceBox> boxes);
// Each setting becomes 1 or 0, the state of its box.
void StorePreferenceBoxes(HWND dialog, std::span<const PreferenceBox> boxes);
// Flips the box when the command is a click on one of them; false when the
// command is not one of the boxes'.
bool TogglePreferenceBox(HWND dialog, std::span<const PreferenceBox> boxes, int id, HWND control);

// The Help button of all three dialogs.
void ShowPreferencesHelp(HWND dialog);
