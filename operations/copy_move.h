// Copy or move: the selected RCS files, and on request their working files,
// into another project.
#pragma once

#include "operations/operation_dialog.h"
#include "services/resource_ids.h"

// Control ids of the "CopyMove" template beyond the frame's.
constexpr int TargetProjectCombo = IDC_TARGET_PROJECT_COMBO;
constexpr int CopyRadio = IDC_COPY_RADIO;
constexpr int MoveRadio = IDC_MOVE_RADIO;
constexpr int CopyWorkingFilesBox = IDC_COPY_WORKING_FILES_BOX;

BOOL COPYMOVEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
