#include "operations/lock.h"

#include "operations/chosen_file.h"
#include "operations/working_copies.h"
#include "runner/runner.h"
#include "settings/settings_file.h"

namespace {

SelectionLists LockLists;

void Initialise(HWND dialog) {
    CheckRadioButton(dialog, LockRadio, UnlockRadio, UnlockRadio);
    SendDlgItemMessage(dialog, RevisionField, EM_LIMITTEXT, RevisionFieldLimit, 0);
}

void Ok(HWND dialog) {
    std::string revision = RevisionFieldText(dialog, RevisionField);
    EnterDirectory(CurrentWorkDir);
    RecoverLeftovers(dialog, CurrentWorkDir);
    JobFiles jobs;
    if (!WriteFileList(dialog, LockLists.selected, CurrentRcsDir, CurrentWorkDir, "rcs.fil", &jobs)) return;
    std::string commandLine = LockCommandLine(IsDlgButtonChecked(dialog, LockRadio) != 0, revision);
    RunRcsCommand(dialog, commandLine, Settings.RunDosAsIcon, Settings.PauseAfterRCS);
    jobs.remove();
    EndDialog(dialog, 1);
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
    return "harbel.pif con: con: rcs -Frcs.fil " + QuoteArgument(option + revision);
}
