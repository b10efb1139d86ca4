#include "operations/rename.h"

#include "app/dialog_services.h"
#include "app/startup.h"
#include "runner/file_operations.h"
#include "runner/runner.h"
#include "settings/settings_file.h"

namespace {

const int RenameBoxes[] = {RenameWorkingFileBox, 0};

std::string NewName(HWND dialog) {
    std::string name = GetDlgItemString(dialog, NewNameField, NewNameLimit);
    return FirstWord(name);
}

void Initialise(HWND dialog) {
    CheckDlgButton(dialog, RenameWorkingFileBox, 1);
    SendDlgItemMessage(dialog, NewNameField, EM_LIMITTEXT, NewNameLimit, 0);
}

// A plain file name that no file of the listing carries, in any case.
BOOL NewNameAcceptable(HWND dialog) {
    std::string name = NewName(dialog);
    return IsBareFileName(name) && !ListHasExactName(name, GetDlgItem(dialog, AvailableList));
}

// Renames the file of exactly this name within its directory. A rename
// never replaces a file: one that the file system refuses (a file of the
// new name exists, a write-protected directory) stays as it was, and is
// reported.
bool RenameOne(HWND dialog, const std::string& directory, const std::string& oldName,
               const std::string& newName) {
    if (DosRename(directory + "\\" + oldName, directory + "\\" + newName) == 0) return true;
    ShowMessage(dialog, MB_ICONHAND,
                ("Cannot rename " + directory + "\\" + oldName + " to " + newName + ".").c_str());
    return false;
}

void Ok(HWND dialog) {
    std::string item;
    DlgDirSelect(dialog, item, AvailableList);
    std::string newName = NewName(dialog);
    EnterDirectory(CurrentRcsDir);
    // The working file is the one named exactly like the RCS file on disk.
    std::string oldName = HostEntryName(CurrentRcsDir + "\\" + item);
    if (oldName.empty()) oldName = item;
    // An RCS file is read-only under its new name, whatever it was before.
    if (RenameOne(dialog, CurrentRcsDir, oldName, newName))
        DosSetFileAttr(CurrentRcsDir + "\\" + newName, DOS_A_RDONLY);
    EnterDirectory(CurrentWorkDir);
    // The host keeps a file's read-only state through a rename.
    if (IsDlgButtonChecked(dialog, RenameWorkingFileBox) && HasExactEntry(CurrentWorkDir, oldName))
        RenameOne(dialog, CurrentWorkDir, oldName, newName);
    EndDialog(dialog, 1);
}

const OperationHooks RenameHooks = {
    .operation = RenameOperation,
    .lists = nullptr,
    .listAtInit = true,
    .checkBoxes = RenameBoxes,
    .radioFirst = 0,
    .radioLast = 0,
    .initialise = Initialise,
    .command = nullptr,
    .ok = Ok,
    .selectionChange = nullptr,
    .okCondition = NewNameAcceptable,
};

}  // namespace

BOOL RENAMEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(RenameHooks, dialog, message, wParam, lParam);
}

bool ListHasExactName(const std::string& name, HWND listBox) {
    return SendMessage(listBox, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(name.c_str())) != LB_ERR;
}
