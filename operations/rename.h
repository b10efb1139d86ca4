// Rename: an RCS file, and on request its working file, get a new name.
#pragma once

#include <string>

#include "operations/operation_dialog.h"
#include "services/resource_ids.h"

// Control ids of the "Rename" template beyond the frame's.
constexpr int NewNameField = IDC_NEW_NAME_FIELD;
constexpr int RenameWorkingFileBox = IDC_RENAME_WORKING_FILE_BOX;
// The new name is a file name: as long as the host's names may be.
constexpr int NewNameLimit = 255;

BOOL RENAMEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// True when some item of the list box equals the name as a whole, without
// regard to letter case.
bool ListHasExactName(const std::string& name, HWND listBox);
