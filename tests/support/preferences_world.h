// What the preference tests share: the real program started on a settings
// file of the test's own (AppWorld), the three dialogs opened from its menu,
// and a view of the whole in-memory preferences.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/testdriver.h"
#include "platform/windows.h"
#include "preferences/preference_dialogs.h"
#include "settings/settings_file.h"
#include "tests/support/app_world.h"

using testdriver::Dialog;
using testdriver::Items;
using testdriver::Ui;

using namespace PreferenceControls;

// One of the three dialogs: its menu item, template, caption and procedure.
struct PreferenceDialog {
    const char* menuItem;
    const char* templateName;
    const char* caption;
    DLGPROC procedure;
};
extern const PreferenceDialog Confirmations;
extern const PreferenceDialog Display;
extern const PreferenceDialog Locks;
extern const PreferenceDialog* const AllPreferenceDialogs[3];

// A check box of a dialog with the setting it shows and its text.
struct SettingBox {
    int id;
    std::int16_t SettingsRecord::*setting;
    const char* text;
};
// Every check box of the dialog.
std::vector<SettingBox> BoxesOf(const PreferenceDialog& dialog);

// Opens the dialog from the main window's Preferences menu.
void OpenFromMenu(Ui& ui, const PreferenceDialog& dialog, std::function<void(Dialog&)> handler);
// Opens it as the main window does and gives its result.
int Open(const PreferenceDialog& dialog, std::function<void(Dialog&)> handler);

// Every in-memory preference, one "Key=value" per line, for comparing.
std::string Describe(const SettingsRecord& settings);

// Whether the main window's icon timer runs; it runs on afterwards. Needs a
// timer left in the supply.
bool IconTimerRunning();

// The settings' messages at exit.
inline const std::string SaveQuestion = "Preferences have been changed, save?";
inline const std::string ExitQuestion = "Exit Quillmark?";

// The fonts as the sorted combo box lists them.
inline const Items SortedFonts = {"Courier", "Helvetica", "System", "System Proportional",
                                  "Terminal"};
