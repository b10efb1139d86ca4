/*
 * Locks or unlocks the selected RCS files through one rcs command. OK settles all questions about
 * other users' locks first, then writes the list file and, if locks are to be broken, an answers
 * file, and finally runs the command and closes the dialog.
 */
#include "operations/lock.h"

#include "operations/break_lock.h"
#include "operations/chosen_file.h"
#include "operations/job_run.h"
#include "runner/runner.h"
#include "runner/shared/lock_answers.h"
#include "services/dialog_services.h"

namespace {

// Shared between the dialog frame, which gets it through LockHooks, and Ok, which reads the
// selected list from it.
SelectionLists LockLists;

void Initialise(HWND dialog) {
    // The dialog opens with Unlock chosen.
    CheckRadioButton(dialog, LockRadio, UnlockRadio, UnlockRadio);
    SendDlgItemMessage(dialog, RevisionField, EM_LIMITTEXT, RevisionFieldLimit, 0);
}

void Ok(HWND dialog) {
    std::string revision = RevisionFieldText(dialog, RevisionField);
    const bool lock = IsDlgButtonChecked(dialog, LockRadio) != 0;
    // Another user's lock goes only when the user agreed, with a reason.
    BreakLockRequest breaking;
    // Only unlocking can break a lock, so for locking the check is skipped and breaking.locks
    // stays empty. Both returns come before any job file is written and leave the dialog open.
    if (!lock && !LocksUnlockBreaks(dialog, LockLists.selected, revision, &breaking.locks)) return;
    if (!breaking.locks.empty() && !AskToBreakLocks(dialog, &breaking)) return;
    JobRun job(dialog);
    if (!job.writeList(LockLists.selected, RcsListFile)) return;
    std::string commandLine = LockCommandLine(lock, revision);
    // The answers file pairs each RCS path with the revision and holder the user was asked about,
    // under one common reason. Without locks to break, the command runs without answers.
    if (!breaking.locks.empty()) {
        LockAnswers answers{{}, breaking.reason};
        for (const LockToBreak& each : breaking.locks)
            answers.breaks.push_back({each.rcsPath, each.lock.revision, each.lock.holder});
        if (!job.writeFile(LockAnswersFile, EncodeLockAnswers(answers))) return;
        commandLine = WithAnswers(commandLine, LockAnswersFile);
    }
    // The command reads the job files, so close, which removes them, has to follow the run.
    job.run(commandLine);
    job.close();
}

const OperationHooks LockHooks = {
    .operation = LockOperation,
    .lists = &LockLists,
    .radioFirst = LockRadio,
    .radioLast = UnlockRadio,
    .initialise = Initialise,
    .ok = Ok,
};

}  // namespace

BOOL LOCKSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(LockHooks, dialog, message, wParam, lParam);
}

// Locking with revision 1.4 makes the option -l1.4; an empty revision leaves a bare -l or -u.
std::string LockCommandLine(bool lock, const std::string& revision) {
    std::string option = lock ? "-l" : "-u";
    // The revision is the user's text: glued to the option and quoted with
    // it, so that it stays one word.
    return std::string("harbel.pif con: con: rcs -F") + RcsListFile + " " + QuoteArgument(option + revision);
}
