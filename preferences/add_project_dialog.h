// The Add/Modify project dialog: edits EditedProject, browsing for the two
// directories instead of typing them. It never touches the project table.
#pragma once

#include "platform/windows.h"
#include "services/resource_ids.h"

// The controls of the template "AddProject" (the mode buttons carry the
// mode values SpecExclude, SpecInclude and SpecIgnored as their ids).
namespace AddProjectControls {
constexpr int NameEdit = IDC_NAME_EDIT;
constexpr int BrowseText = IDC_BROWSE_TEXT;
constexpr int BrowseList = IDC_BROWSE_LIST;
constexpr int CreateButton = IDC_CREATE_BUTTON;
constexpr int WorkDirButton = IDC_WORK_DIR_BUTTON;
constexpr int RcsDirButton = IDC_RCS_DIR_BUTTON;
constexpr int SpecsEdit = IDC_SPECS_EDIT;
}  // namespace AddProjectControls

// Template "AddProject". Ends with 1 when the entry was accepted (then
// EditedProject holds it), 0 after Cancel.
BOOL ADDPROJECTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
