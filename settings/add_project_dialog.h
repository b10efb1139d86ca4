// The Add/Modify project dialog: edits EditedProject, browsing for the two
// directories instead of typing them. It never touches the project table.
#pragma once

#include "platform/windows.h"

// Template "AddProject". Ends with 1 when the entry was accepted (then
// EditedProject holds it), 0 after Cancel.
BOOL ADDPROJECTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
