// Check in: new revisions of working files, or first check-ins in New mode.
#pragma once

#include <string>

#include "operations/operation_dialog.h"

// Control ids of the "Checkin" template beyond the frame's.
constexpr int CommentLabel = 131;
constexpr int SymbolicNameField = 138;
constexpr int NewCheckBox = 141;
constexpr int LockAfterCheckInBox = 24;
constexpr int ForceCheckInBox = 139;

BOOL CHECKINDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Lists the RCS directory into list 21, empties list 133, then moves every
// file whose working file passes the project's file-pattern filter and is newer than its
// RCS file into list 133; files failing the filter or without a working file
// are dropped from both.
void CheckInSuggest(HWND dialog, const std::string& rcsDir, const std::string& workDir,
                    HWND available, HWND selected, const std::string& pattern, unsigned mode,
                    const std::string& fileSpecs);

// The runner command line of OK (the symbolic name already reduced to its
// first word).
std::string CheckInCommandLine(bool newMode, const std::string& symbolicName, bool lock,
                               bool force);
