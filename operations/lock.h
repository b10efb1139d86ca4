// Lock or unlock: rcs -l or -u on the selected RCS files.
#pragma once

#include <string>

#include "operations/operation_dialog.h"
#include "services/resource_ids.h"

// Control ids of the "Lock" template beyond the frame's.
constexpr int LockRadio = IDC_LOCK_RADIO;
constexpr int UnlockRadio = IDC_UNLOCK_RADIO;

// The job file of rcs, in the working directory: the list of the RCS files.
constexpr const char* RcsListFile = "rcs.fil";

// The job file of the answers to rcs when another user's lock is broken.
constexpr const char* LockAnswersFile = "rcs.ans";

BOOL LOCKSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The runner command line of OK (the revision already reduced to its first
// word): " -l" or " -u", the revision glued to it.
std::string LockCommandLine(bool lock, const std::string& revision);
