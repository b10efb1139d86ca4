#include "operations/delete_revision.h"

#include "app/dialog_services.h"
#include "app/startup.h"
#include "runner/runner.h"
#include "settings/settings_file.h"

namespace {

std::string SelectedFileName(HWND dialog) {
    HWND list = GetDlgItem(dialog, AvailableList);
    LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? "" : ListItemText(list, static_cast<int>(index));
}

void Initialise(HWND dialog) {
    SendDlgItemMessage(dialog, RevisionField, EM_LIMITTEXT, ShortFieldLimit, 0);
}

// Picking a file proposes its head revision; one that cannot be read
// empties the field, which keeps OK disabled.
void SelectionChange(HWND dialog) {
    std::string name = SelectedFileName(dialog);
    if (name.empty()) return;
    std::string revision = ReadHeadRevision(MainWindow, CurrentRcsDir + "\\" + name);
    SetDlgItemText(dialog, RevisionField, revision.c_str());
}

void Ok(HWND dialog) {
    EnterDirectory(CurrentWorkDir);
    std::string name = SelectedFileName(dialog);
    std::string revision = GetDlgItemString(dialog, RevisionField, ShortFieldLimit);
    FirstWord(revision);
    std::string commandLine = DeleteRevisionCommandLine(revision, CurrentRcsDir, name);
    if (Settings.ConfirmDel) {
        std::string question = "Delete revision " + revision + " of RCS file " + name + "?";
        if (StyledMessageBox(dialog, question.c_str(), "Delete RCS file revision",
                             MB_YESNO | MB_ICONQUESTION) != IDYES) {
            EndDialog(dialog, 1);
            return;
        }
    }
    RunRcsCommand(dialog, commandLine, Settings.RunDosAsIcon, Settings.PauseAfterRCS);
    EndDialog(dialog, 1);
}

const OperationHooks DeleteRevisionHooks = {
    .operation = DeleteRevisionOperation,
    .lists = nullptr,
    .listAtInit = true,
    .checkBoxes = nullptr,
    .radioFirst = 0,
    .radioLast = 0,
    .initialise = Initialise,
    .command = nullptr,
    .ok = Ok,
    .selectionChange = SelectionChange,
    .okCondition = nullptr,
};

}  // namespace

BOOL DELETEREVISIONDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(DeleteRevisionHooks, dialog, message, wParam, lParam);
}

std::string DeleteRevisionCommandLine(const std::string& revision, const std::string& rcsDir,
                                      const std::string& fileName) {
    // The revision and the path are the user's texts: each stays one word.
    return "harbel.pif con: con: rcs " + QuoteArgument("-o" + revision) + " " +
           QuoteArgument(rcsDir + "\\" + fileName);
}
