#include "operations/lock.h"

#include "operations/chosen_file.h"
#include "operations/job_run.h"
#include "runner/runner.h"

namespace {

SelectionLists LockLists;

void Initialise(HWND dialog) {
    CheckRadioButton(dialog, LockRadio, UnlockRadio, UnlockRadio);
    SendDlgItemMessage(dialog, RevisionField, EM_LIMITTEXT, RevisionFieldLimit, 0);
}

void Ok(HWND dialog) {
    std::string revision = RevisionFieldText(dialog, RevisionField);
    JobRun job(dialog);
    if (!job.writeList(LockLists.selected, RcsListFile)) return;
    job.run(LockCommandLine(IsDlgButtonChecked(dialog, LockRadio) != 0, revision));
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

std::string LockCommandLine(bool lock, const std::string& revision) {
    std::string option = lock ? "-l" : "-u";
    // The revision is the user's text: glued to the option and quoted with
    // it, so that it stays one word.
    return std::string("harbel.pif con: con: rcs -F") + RcsListFile + " " + QuoteArgument(option + revision);
}
