/*
 * Works out whose locks an Unlock would take away and gets the user's consent, with a reason,
 * before that happens. LocksUnlockBreaks reads the lock text of each selected file and collects
 * the locks held by others. Those locks travel in a BreakLockRequest, which AskToBreakLocks passes
 * by pointer to the modal dialog. The dialog keeps that pointer in its window data and writes the
 * accepted reason back through it, so the request has to live until the dialog has closed.
 */
#include "operations/break_lock.h"

#include "runner/file_operations.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "runner/shared/lock_answers.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/settings_file.h"

namespace {

void OnInit(HWND dialog, BreakLockRequest* request) {
    // OnBreak gets the request back from this slot, so it is stored before the controls are
    // filled.
    SetWindowLongPtr(dialog, DWL_USER, reinterpret_cast<LPARAM>(request));
    HWND list = GetDlgItem(dialog, BreakLockList);
    for (const LockToBreak& lock : request->locks) AddListItem(list, LockToBreakLine(lock));
    // The edit's whole room: a reason is never cut to the default limit.
    SendDlgItemMessage(dialog, BreakLockReason, EM_LIMITTEXT, 0, 0);
    SetDlgItemText(dialog, BreakLockReason, request->reason.c_str());
    SetFocus(GetDlgItem(dialog, BreakLockReason));
}

void OnBreak(HWND dialog) {
    auto* request = reinterpret_cast<BreakLockRequest*>(GetWindowLongPtr(dialog, DWL_USER));
    const std::string reason = GetWindowString(GetDlgItem(dialog, BreakLockReason));
    // A refused reason leaves the dialog open with the text as typed, and the request keeps its
    // earlier reason.
    if (const std::string problem = ReasonProblem(reason); !problem.empty()) {
        ShowMessage(dialog, MB_ICONEXCLAMATION,
                    "The reason cannot be given to rcs as it stands: %s. Change it and try again.", problem);
        return;
    }
    request->reason = reason;
    // The 1 is what AskToBreakLocks tests for; Cancel ends with 0.
    EndDialog(dialog, 1);
}

}  // namespace

std::string LockToBreakLine(const LockToBreak& lock) {
    return lock.name + ": " + lock.lock.revision + " by " + lock.lock.holder +
           (lock.since.empty() ? "" : ", since " + lock.since);
}

bool LocksUnlockBreaks(HWND owner, HWND selected, const std::string& revision, std::vector<LockToBreak>* locks) {
    // After a false result the list can still hold locks from files already looked at, so it is
    // complete only when the result is true.
    locks->clear();
    RcsFiles rcsFiles(CurrentRcsDir, CurrentWorkDir);
    const std::string caller = RcsCallerLogin();
    const int count = static_cast<int>(SendMessage(selected, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const std::string name = ListItemText(selected, i);
        const std::string path = rcsFiles.pathFor(name);
        // A file that cannot be read is the tool's to report.
        const std::string text = ReadLockTextQuietly(path);
        HeldLock which;
        switch (WhatUnlockTakes(LocksOfText(text), revision, caller, &which)) {
        case UnlockTakes::Other:
            locks->push_back({name, path, which, ReadRevisionDate(path, which.revision)});
            break;
        case UnlockTakes::OneOfSeveral:
            ShowMessage(owner, MB_ICONEXCLAMATION,
                        "%s is locked by others (%s) and not by you. Give the revision whose lock is to go.",
                        VisibleFileName(name), text);
            return false;
        // Nobody else loses a lock here, so there is nothing to ask about this file.
        case UnlockTakes::Own:
        case UnlockTakes::Nothing:
            break;
        }
    }
    return true;
}

bool AskToBreakLocks(HWND owner, BreakLockRequest* request) {
    // Any result but 1 counts as a refusal, so a dialog that could not open breaks no lock.
    return ModalDialog(AppInstance, "BreakLock", owner, BREAKLOCKDLGPROC, reinterpret_cast<LPARAM>(request)) == 1;
}

BOOL BREAKLOCKDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog, reinterpret_cast<BreakLockRequest*>(lParam));
        return FALSE;  // the focus is in the reason
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnBreak(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDHELP:
            WinHelp(dialog, HelpFileName, HELP_KEY, reinterpret_cast<std::uintptr_t>("Break lock"));
            return TRUE;
        }
        break;
    }
    return FALSE;
}
