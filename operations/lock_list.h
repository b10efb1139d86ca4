// The user lock list: the locks of the selected RCS files, read from their
// headers (no RCS tool runs) and shown in the text viewer.
#pragma once

#include <string>

#include "operations/operation_dialog.h"

// The lock list file, always in the root of drive C.
constexpr const char* LockListPath = "C:\\_VERDEX.LOC";

BOOL LOCKLISTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Writes LockListPath: for each item of the list box, first to last, its
// name right-aligned in 12 characters, ": " and the lock text of the RCS
// file that stands for it in the RCS directory, CR LF. A file
// that cannot be opened ends the list after its message; the lines before
// it stay. False when the file could not be created (after "Cannot open %s").
bool WriteLockList(HWND listBox, const std::string& rcsDir, const std::string& workDir);
