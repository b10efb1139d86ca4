// Breaking locks that others hold: before Unlock runs, the user is told
// whose locks it would break and since when, gives a reason, and chooses
// "Break lock" or Cancel. The runner then answers rcs's own question from
// what was agreed (runner/shared/lock_answers.h).
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"
#include "runner/lock_holders.h"
#include "services/resource_ids.h"

// Control ids of the "BreakLock" template.
constexpr int BreakLockList = IDC_BREAK_LOCK_LIST;
constexpr int BreakLockReason = IDC_BREAK_LOCK_REASON;

// A lock an Unlock would break.
struct LockToBreak {
    std::string name;     // as the list shows the file
    std::string rcsPath;  // as the list file names its RCS file
    HeldLock lock;
    std::string since;    // the locked revision's date, "" where the file does not tell
};

// The question's inputs and the reason typed.
struct BreakLockRequest {
    std::vector<LockToBreak> locks;
    std::string reason;
};

BOOL BREAKLOCKDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The locks of the selected files that rcs -u[revision] would break, as
// the caller, read from the RCS files; false after a message (the dialog
// stays open) when a file has several others' locks and no revision says
// which.
bool LocksUnlockBreaks(HWND owner, HWND selected, const std::string& revision, std::vector<LockToBreak>* locks);
// Asks; true with the reason when the user chose "Break lock".
bool AskToBreakLocks(HWND owner, BreakLockRequest* request);
// A line of the dialog's list: "a.c: 1.3 by ann, since 2027-01-04 14:10:00 UTC".
std::string LockToBreakLine(const LockToBreak& lock);
