/*
 * Builds and runs the rcs -o command that removes a revision. OperationDialogProc drives the
 * dialog through the hook table at the end, which supplies the field limit, the OK action and the
 * shared proposal of a revision. OK gathers name and revision, asks if the settings want it, and
 * hands the line to the runner.
 */
#include "operations/delete_revision.h"

#include "operations/chosen_file.h"
#include "operations/job_run.h"
#include "runner/runner.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"

namespace {

void Initialise(HWND dialog) {
    SendDlgItemMessage(dialog, RevisionField, EM_LIMITTEXT, RevisionFieldLimit, 0);
}

void Ok(HWND dialog) {
    EnterDirectory(CurrentWorkDir);
    std::string item = SelectedFileName(dialog);
    if (!ChosenNameFitsPath(dialog, item)) return;
    std::string name = CurrentRcsName(item);
    std::string revision = RevisionFieldText(dialog, RevisionField);
    // Built before the question, from the same name and revision that the question shows.
    std::string commandLine = DeleteRevisionCommandLine(revision, CurrentRcsDir, name);
    if (Settings.ConfirmDel) {
        std::string question = "Delete revision " + revision + " of RCS file " + name + "?";
        if (StyledMessageBox(dialog, question.c_str(), "Delete RCS file revision",
                             MB_YESNO | MB_ICONQUESTION) != IDYES) {
            EndDialog(dialog, 1);
            return;
        }
    }
    RunOperationCommand(dialog, commandLine);
    EndDialog(dialog, 1);
}

const OperationHooks DeleteRevisionHooks = {
    .operation = DeleteRevisionOperation,
    .initialise = Initialise,
    .ok = Ok,
    .selectionChange = ProposeHeadRevision,
};

}  // namespace

BOOL DELETEREVISIONDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(DeleteRevisionHooks, dialog, message, wParam, lParam);
}

// Revision 1.2, directory C:\RCS and file a.c,v give the words -o1.2 and C:\RCS\a.c,v after rcs.
std::string DeleteRevisionCommandLine(const std::string& revision, const std::string& rcsDir,
                                      const std::string& fileName) {
    // The revision and the path are the user's texts: each stays one word.
    return "harbel.pif con: con: rcs " + QuoteArgument("-o" + revision) + " " +
           QuoteArgument(rcsDir + "\\" + fileName);
}
