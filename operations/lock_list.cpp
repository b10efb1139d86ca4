#include "operations/lock_list.h"

#include <optional>

#include "operations/chosen_file.h"
#include "runner/file_operations.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "viewer/text_viewer.h"

namespace {

SelectionLists LockListLists;

std::string LockListLine(const std::string& name, const std::string& lockText) {
    // "%12s: %s": a name of 12 characters or more stands without padding.
    std::string padding = name.size() < 12 ? std::string(12 - name.size(), ' ') : "";
    return padding + name + ": " + lockText + "\r\n";
}

void Ok(HWND dialog) {
    if (!ListedNamesFitPaths(dialog, LockListLists.selected)) return;
    EnterDirectory(CurrentWorkDir);
    HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
    bool written = WriteLockList(LockListLists.selected, FindProjectRcsDir(CurrentProject), CurrentWorkDir);
    SetCursor(previous);
    // A list that could not be written is not shown: whatever stands under
    // its name (an earlier list, a file of the user's) is not this one.
    if (written) {
        OpenTextViewer(dialog, LockListPath, "User Lock List", "Lock List");
        DosUnlink(LockListPath);
    }
    EndDialog(dialog, 1);
}

const OperationHooks LockListHooks = {
    .operation = LockListOperation,
    .lists = &LockListLists,
    .ok = Ok,
};

}  // namespace

BOOL LOCKLISTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return OperationDialogProc(LockListHooks, dialog, message, wParam, lParam);
}

bool WriteLockList(HWND listBox, const std::string& rcsDir, const std::string& workDir) {
    HFILE file = CreateProgramFile(LockListPath);
    if (file == HFILE_ERROR) {
        ShowMessage(0, MB_ICONHAND, "Cannot open %s", LockListPath);
        return false;
    }
    std::string content;
    RcsFiles rcsFiles(rcsDir, workDir);
    int count = ListItemCount(listBox);
    for (int i = 0; i < count; ++i) {
        std::string name = ListItemText(listBox, i);
        std::optional<std::string> lockText = ReadLockLine(rcsFiles.pathFor(name));
        if (!lockText) break;
        content += LockListLine(name, *lockText);
    }
    bool complete = content.empty() ||
                    _lwrite(file, content.data(), static_cast<unsigned>(content.size())) ==
                        static_cast<int>(content.size());
    if (_lclose(file) == HFILE_ERROR) complete = false;
    // A list cut short by a full disk must not pass for the whole list.
    if (!complete) ShowMessage(0, MB_ICONHAND, "Cannot write %s", LockListPath);
    return true;
}
