// Delete file: the selected RCS files and, on request, their working files.
#pragma once

#include "operations/operation_dialog.h"

// Control ids of the "DeleteFile" template beyond the frame's.
constexpr int DeleteWorkingFilesBox = 113;

BOOL DELETEFILEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
