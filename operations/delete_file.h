// Delete file: the selected RCS files and, on request, their working files.
#pragma once

#include "operations/operation_dialog.h"
#include "services/resource_ids.h"

// Control ids of the "DeleteFile" template beyond the frame's.
constexpr int DeleteWorkingFilesBox = IDC_DELETE_WORKING_FILES_BOX;

BOOL DELETEFILEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
