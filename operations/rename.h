// Rename: an RCS file, and on request its working file, get a new name.
#pragma once

#include <string>

#include "operations/operation_dialog.h"

// Control ids of the "Rename" template beyond the frame's.
constexpr int NewNameField = 132;
constexpr int RenameWorkingFileBox = 134;
// The new name is a file name: as long as the host's names may be.
constexpr int NewNameLimit = 255;

BOOL RENAMEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// True when some item of the list box equals the name as a whole, without
// regard to letter case.
bool ListHasExactName(const std::string& name, HWND listBox);
