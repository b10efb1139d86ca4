#include "operations/chosen_file.h"

#include "app/startup.h"
#include "operations/operation_dialog.h"
#include "runner/runner.h"
#include "settings/settings_file.h"

std::string SelectedFileName(HWND dialog) {
    HWND list = GetDlgItem(dialog, AvailableList);
    LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? "" : ListItemText(list, static_cast<int>(index));
}

void ProposeHeadRevision(HWND dialog) {
    std::string name = SelectedFileName(dialog);
    if (name.empty()) return;
    std::string revision = ReadHeadRevision(MainWindow, CurrentRcsDir + "\\" + CurrentRcsName(name));
    SetDlgItemText(dialog, RevisionField, revision.c_str());
}

std::string RevisionFieldText(HWND dialog, int fieldId) {
    std::string revision = GetDlgItemString(dialog, fieldId, ShortFieldLimit);
    return FirstWord(revision);
}
