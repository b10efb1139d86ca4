// The main window: its window procedure, the menu rule by the number of
// projects, the closing questions and the table of menu commands.
#pragma once

#include "platform/windows.h"
#include "services/resource_ids.h"

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The procedure WNDPROC replaced; it handles whatever WNDPROC passes on.
extern WindowProcedure PreviousWindowProc;
// The icon animation's frame, 0 to 2.
extern int IconFrame;

// The main window's buttons.
constexpr int CheckInButton = IDC_CHECK_IN_BUTTON;
constexpr int CheckOutButton = IDC_CHECK_OUT_BUTTON;
constexpr int ExitButton = IDC_EXIT_BUTTON;

// One row per menu command: the dialog template it opens and its procedure.
// A row without template is handled by WNDPROC itself (Exit, Save, Help).
struct MenuCommand {
    UINT command;
    const char* templateName;
    DLGPROC procedure;
};
// The row of a command, nullptr when the command is not in the table.
const MenuCommand* FindMenuCommand(UINT command);

// The menu rule: whether the command is enabled for the number of projects
// there are now (Check in and out and the commands on a file need one,
// Copy or move two).
bool MenuRuleEnables(UINT command);
// Grays or enables the commands that need projects, in the menu and in the
// system menu, by the rule; WNDPROC applies it whenever a menu opens
// (WM_INITMENU).
void ApplyMenuRule(HWND window);
