// Check out: working files written from their RCS files.
#pragma once

#include <string>
#include <vector>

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

// A working copy that Force check out took out of the way: its path, and the
// hidden name it waits under until the run has replaced it.
struct SetAsideCopy {
    std::string working;
    std::string aside;
};

// Removes the working file of every item of the list, read-only ones too,
// without asking; a missing file is no error. Each one is set aside rather
// than destroyed, so that one the check-out does not replace can come back.
// Given the RCS directory, a working file whose RCS file is gone is kept,
// since nothing can replace it, and so is one that is the RCS file itself.
std::vector<SetAsideCopy> DeleteWorkingCopies(HWND list, const std::string& workDir,
                                              const std::string& rcsDir = "");
// After the run: a copy whose working file the run wrote again is deleted;
// one that the run did not replace (a revision the file lacks, a lock held
// by another, a runner that did not start) goes back under its own name.
void RestoreWorkingCopies(const std::vector<SetAsideCopy>& copies);

// The runner command line of OK (the revision already reduced to its first
// word).
std::string CheckOutCommandLine(bool lock, const std::string& revision);
