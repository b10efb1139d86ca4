// Copy or move: the selected RCS files, and on request their working files,
// into another project.
#pragma once

#include "operations/operation_dialog.h"

// Control ids of the "CopyMove" template beyond the frame's.
constexpr int TargetProjectCombo = 117;
constexpr int CopyRadio = 144;
constexpr int MoveRadio = 145;
constexpr int CopyWorkingFilesBox = 146;

BOOL COPYMOVEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
