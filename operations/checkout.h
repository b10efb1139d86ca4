// Check out: working files written from their RCS files.
#pragma once

#include <string>

#include "operations/operation_dialog.h"

// Control ids of the "Checkout" template beyond the frame's.
constexpr int LockBox = 24;
constexpr int ForceCheckOutBox = 158;

BOOL CHECKOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Returns every Selected file to Available, then moves into Selected the
// files whose working file is missing or older than the RCS file. Works on
// the names already listed.
void CheckOutSuggest(HWND dialog, const std::string& rcsDir, const std::string& workDir,
                     HWND available, HWND selected);

// Deletes the working file of every item of the list, read-only ones too,
// without asking; a missing file is no error. Given the RCS directory, a
// working file whose RCS file is gone is kept, since nothing can replace it,
// and so is one that is the RCS file itself.
void DeleteWorkingCopies(HWND list, const std::string& workDir, const std::string& rcsDir = "");

// The runner command line of OK (the revision already reduced to its first
// word).
std::string CheckOutCommandLine(bool lock, const std::string& revision);
