// The Project dialog: chooses the current project and adds, modifies and
// deletes the projects of the table. Changes stay in memory until the
// settings are saved; Cancel reads the table back from the settings file.
#pragma once

#include "platform/windows.h"
#include "settings/project_table.h"

// The project handed to the Add/Modify project dialog and taken back from
// it; an empty name means a new project.
extern ProjectRecord EditedProject;

// The controls of the template "PrefProject".
namespace PrefProjectControls {
constexpr int ProjectCombo = 117;
constexpr int AddButton = 127;
constexpr int DeleteButton = 128;
constexpr int ModifyButton = 129;
constexpr int WorkDirText = 114;
constexpr int RcsDirText = 109;
}  // namespace PrefProjectControls

// Template "PrefProject". Ends with 1 after OK, 0 after Cancel.
BOOL PREFPROJECTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
