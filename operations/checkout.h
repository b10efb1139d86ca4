// Check out: working files written from their RCS files.
#pragma once

#include <string>
#include <vector>

#include "operations/operation_dialog.h"
#include "operations/working_copies.h"
#include "services/resource_ids.h"

// Control ids of the "Checkout" template beyond the frame's.
constexpr int LockBox = IDC_LOCK_BOX;
constexpr int ForceCheckOutBox = IDC_FORCE_CHECK_OUT_BOX;

// The job file of co, in the working directory: the list of the RCS files.
constexpr const char* CoListFile = "co.fil";

BOOL CHECKOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Returns every Selected file to Available, then moves into Selected the
// files whose working file is missing or older than the RCS file. Works on
// the names already listed; listed, when given, is the listing that has
// just filled Available (entry k behind item k), whose times serve as they
// are.
void CheckOutSuggest(HWND dialog, const std::string& rcsDir, const std::string& workDir,
                     HWND available, HWND selected,
                     const std::vector<DlgDirEntry>* listed = nullptr);

// The runner command line of OK (the revision already reduced to its first
// word).
std::string CheckOutCommandLine(bool lock, const std::string& revision);
