// The Add/Modify project dialog: edits EditedProject, browsing for the two
// directories instead of typing them. It never touches the project table.
#pragma once

#include "platform/windows.h"

// The controls of the template "AddProject" (the mode buttons carry the
// mode values SpecExclude, SpecInclude and SpecIgnored as their ids).
namespace AddProjectControls {
constexpr int NameEdit = 120;
constexpr int BrowseText = 114;
constexpr int BrowseList = 115;
constexpr int CreateButton = 116;
constexpr int WorkDirButton = 118;
constexpr int RcsDirButton = 119;
constexpr int SpecsEdit = 155;
}  // namespace AddProjectControls

// Template "AddProject". Ends with 1 when the entry was accepted (then
// EditedProject holds it), 0 after Cancel.
BOOL ADDPROJECTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
