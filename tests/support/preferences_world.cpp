/*
 * Describes the three preference dialogs as data and gives tests two ways to open them.
 * OpenFromMenu() goes through the main window's menu, while Open() runs the dialog procedure
 * directly and returns its result. BoxesOf() ties each check box to a SettingsRecord member, and
 * Describe() turns a whole record into text, so that a test can compare the state before and after
 * a dialog.
 */
#include "tests/support/preferences_world.h"

#include "app/main_window.h"
#include "app/startup.h"
#include "services/dialog_services.h"
#include "services/program.h"

const PreferenceDialog Confirmations = {"&Confirmations...", "PrefConfirmations",
                                        "Confirmation preferences", PREFCONFIRMATIONSDLGPROC};
const PreferenceDialog Display = {"&Display...", "PrefDisplay", "Display preferences",
                                  PREFDISPLAYDLGPROC};
const PreferenceDialog Locks = {"&Locks...", "PrefLocks", "Lock preferences", PREFLOCKSDLGPROC};
// Holds pointers rather than copies because BoxesOf() tells the dialogs apart by address.
const PreferenceDialog* const AllPreferenceDialogs[3] = {&Confirmations, &Display, &Locks};

// Pass one of the three global objects: a copy of Confirmations, or any other object, would get
// the boxes of Locks.
std::vector<SettingBox> BoxesOf(const PreferenceDialog& dialog) {
    if (&dialog == &Confirmations)
        return {{ConfirmDelBox, &SettingsRecord::ConfirmDel, "Confirm on delete"},
                {ConfirmExitBox, &SettingsRecord::ConfirmExit, "Confirm on exit"},
                {PauseAfterRcsBox, &SettingsRecord::PauseAfterRCS, "Pause after running RCS command"},
                {ConfirmEmptySuggestBox, &SettingsRecord::ConfirmEmptySuggest,
                 "Confirm on empty suggest result"}};
    if (&dialog == &Display)
        return {{AnimatedIconBox, &SettingsRecord::AnimatedIcon, "Animated icon"},
                {LongListBox, &SettingsRecord::DefLongList, "Long history listing"},
                {RunDosAsIconBox, &SettingsRecord::RunDosAsIcon, "Run DOS sessions as an icon"}};
    return {{LockCheckinBox, &SettingsRecord::DefLockCheckin, "Lock after check in as default"},
            {LockCheckoutBox, &SettingsRecord::DefLockCheckout, "Check out with lock as default"}};
}

void OpenFromMenu(Ui& ui, const PreferenceDialog& dialog, std::function<void(Dialog&)> handler) {
    // The handler is registered first, so that it is in place when the menu item opens the dialog.
    ui.onDialog(dialog.templateName, std::move(handler));
    ui.menu(MainWindow, "&Preferences", dialog.menuItem);
    EXPECT_TRUE(ui.scriptDone()) << dialog.templateName;
}

int Open(const PreferenceDialog& dialog, std::function<void(Dialog&)> handler) {
    return testdriver::RunDialog(dialog.templateName, MainWindow, dialog.procedure,
                                 std::move(handler));
}

std::string Describe(const SettingsRecord& s) {
    auto line = [](const char* key, const std::string& value) {
        return std::string(key) + "=" + value + "\n";
    };
    auto number = [&](const char* key, std::int16_t value) { return line(key, std::to_string(value)); };
    return line("WinPos", s.WinPos) + number("Iconic", s.Iconic) + line("TabStop", s.TabStop) +
           number("ConfirmDel", s.ConfirmDel) + number("ConfirmExit", s.ConfirmExit) +
           number("DefLockCheckin", s.DefLockCheckin) +
           number("DefLockCheckout", s.DefLockCheckout) + number("DefLongList", s.DefLongList) +
           number("AnimatedIcon", s.AnimatedIcon) + number("RunDosAsIcon", s.RunDosAsIcon) +
           number("PauseAfterRCS", s.PauseAfterRCS) +
           number("ConfirmEmptySuggest", s.ConfirmEmptySuggest) + line("FontName", s.FontName);
}

// KillTimer() succeeds only when the timer exists, which makes it the test. A running timer is
// then set again at once, so its current period starts over with each call.
bool IconTimerRunning() {
    if (!KillTimer(MainWindow, IconTimerId)) return false;
    SetTimer(MainWindow, IconTimerId, IconTimerPeriod);
    return true;
}
