#include "operations/delete_file.h"

#include "app/dialog_services.h"
#include "runner/file_operations.h"
#include "runner/runner.h"
#include "settings/settings_file.h"

namespace {

SelectionLists DeleteFileLists;

const int DeleteFileBoxes[] = {DeleteWorkingFilesBox, 0};

void Initialise(HWND dialog) { CheckDlgButton(dialog, DeleteWorkingFilesBox, 0); }

// Asks about and deletes directory\name, a file of exactly that name; one
// the file system keeps (a write-protected directory) is reported. False
// after Cancel.
bool DeleteOne(HWND dialog, const char* caption, const std::string& directory,
               const std::string& name) {
    if (!HasExactEntry(directory, name)) return true;
    int answer = ConfirmAndDeleteFile(dialog, caption, Settings.ConfirmDel, directory, name);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES && HasExactEntry(directory, name))
        ShowMessage(dialog, MB_ICONHAND, "Cannot delete %s.", directory + "\\" + name);
    return true;
}

void Ok(HWND dialog) {
    EnterDirectory(CurrentWorkDir);
    bool withWorkingFiles = IsDlgButtonChecked(dialog, DeleteWorkingFilesBox) != 0;
    for (int i = ListItemCount(DeleteFileLists.selected) - 1; i >= 0; --i) {
        std::string item = ListItemText(DeleteFileLists.selected, i);
        // The working file is the one named exactly like the RCS file on
        // disk; a file that differs from it only in case is another file.
        std::string name = HostEntryName(CurrentRcsDir + "\\" + item);
        if (name.empty()) name = item;
        if (!DeleteOne(dialog, "Delete RCS file", CurrentRcsDir, name)) break;
        if (!withWorkingFiles) continue;
        // Kept when asked: one directory for both is no working file to delete.
        if (SameFile(CurrentRcsDir + "\\" + name, CurrentWorkDir + "\\" + name)) continue;
        if (!DeleteOne(dialog, "Delete working file", CurrentWorkDir, name)) break;
    }
    EndDialog(dialog, 1);
}

const OperationHooks DeleteFileHooks = {
    .operation = DeleteFileOperation,
    .lists = &DeleteFileLists,
    .listAtInit = true,
    .checkBoxes = DeleteFileBoxes,
    .radioFirst = 0,
    .radioLast = 0,
    .initialise = Initialise,
    .command = nullptr,
    .ok = Ok,
    .selectionChange = nullptr,
    .okCondition = nullptr,
};

}  // namespace

BOOL DELETEFILEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(DeleteFileHooks, dialog, message, wParam, lParam);
}
