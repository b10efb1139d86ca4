// The Project dialog: chooses the current project and adds, modifies and
// deletes the projects of the table. Changes stay in memory until the
// settings are saved; Cancel reads the table back from the settings file.
#pragma once

#include "platform/windows.h"
#include "services/resource_ids.h"
#include "settings/project_table.h"

// The project handed to the Add/Modify project dialog and taken back from
// it; an empty name means a new project.
extern ProjectRecord EditedProject;

// The controls of the template "PrefProject".
namespace PrefProjectControls {
constexpr int ProjectCombo = IDC_PROJECT_COMBO;
constexpr int AddButton = IDC_ADD_BUTTON;
constexpr int DeleteButton = IDC_DELETE_BUTTON;
constexpr int ModifyButton = IDC_MODIFY_BUTTON;
constexpr int WorkDirText = IDC_WORK_DIR_TEXT;
constexpr int RcsDirText = IDC_RCS_DIR_TEXT;
}  // namespace PrefProjectControls

// Template "PrefProject". Ends with 1 after OK, 0 after Cancel.
BOOL PREFPROJECTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
