#include "preferences/project_dialog.h"

#include <string>

#include "preferences/add_project_dialog.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/cvs_notice.h"
#include "settings/settings_file.h"

ProjectRecord EditedProject;

namespace {

using namespace PrefProjectControls;

// What was current when the dialog opened; Cancel puts it back.
std::string SnapshotProject;
std::string SnapshotWorkDir;
std::string SnapshotRcsDir;

// Set only while Modify removes the old record, so that no question is asked.
bool Replacing = false;

LRESULT ComboCount(HWND dialog) {
    return SendDlgItemMessage(dialog, ProjectCombo, CB_GETCOUNT, 0, 0);
}

std::string ComboEntry(HWND dialog, LRESULT index) {
    return ComboBoxText(GetDlgItem(dialog, ProjectCombo), index);
}

// The entry of CurrentProject: the combo box's prefix search from the top,
// accepted only when the entry is the name itself. A sorted list gives the
// exact name before any longer one, so a stale or empty CurrentProject finds
// nothing instead of another project that merely begins with it.
LRESULT FindCurrentEntry(HWND dialog) {
    LRESULT index = SendDlgItemMessage(dialog, ProjectCombo, CB_FINDSTRING,
                                       static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(CurrentProject.c_str()));
    if (index < 0 || CompareProjectNames(ComboEntry(dialog, index), CurrentProject) != 0)
        return CB_ERR;
    return index;
}

void ShowDirectories(HWND dialog) {
    SetDlgItemText(dialog, WorkDirText, CurrentWorkDir.c_str());
    SetDlgItemText(dialog, RcsDirText, CurrentRcsDir.c_str());
}

// Delete and Modify are enabled exactly while the combo box holds a project.
void UpdateEditButtons(HWND dialog) {
    BOOL any = ComboCount(dialog) > 0;
    EnableWindow(GetDlgItem(dialog, DeleteButton), any);
    EnableWindow(GetDlgItem(dialog, ModifyButton), any);
}

void OnInitDialog(HWND dialog) {
    EnterDirectory(CurrentWorkDir);
    Replacing = false;
    FillProjectCombo(GetDlgItem(dialog, ProjectCombo));
    // CB_ERR selects nothing.
    SendDlgItemMessage(dialog, ProjectCombo, CB_SETCURSEL, FindCurrentEntry(dialog), 0);
    ShowDirectories(dialog);
    SnapshotProject = CurrentProject;
    SnapshotRcsDir = CurrentRcsDir;
    SnapshotWorkDir = CurrentWorkDir;
    UpdateEditButtons(dialog);
}

void OnPick(HWND dialog) {
    LRESULT index = SendDlgItemMessage(dialog, ProjectCombo, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    CurrentProject = ComboEntry(dialog, index);
    CurrentWorkDir = FindProjectWorkDir(CurrentProject);
    CurrentRcsDir = FindProjectRcsDir(CurrentProject);
    ShowDirectories(dialog);
}

// Makes EditedProject the current project and adds it to the table and the
// combo box (the end of Add and of Modify).
void AddEditedProject(HWND dialog) {
    CurrentProject = EditedProject.Name;
    CurrentWorkDir = EditedProject.WorkDir;
    CurrentRcsDir = EditedProject.RcsDir;
    AddProjectRecord(EditedProject.Name, EditedProject.WorkDir, EditedProject.RcsDir,
                     EditedProject.Mode, EditedProject.FileSpecs);
    LRESULT index = SendDlgItemMessage(dialog, ProjectCombo, CB_ADDSTRING, 0,
                                       reinterpret_cast<LPARAM>(EditedProject.Name.c_str()));
    if (index >= 0) SendDlgItemMessage(dialog, ProjectCombo, CB_SETCURSEL, index, 0);
    ShowDirectories(dialog);
    UpdateEditButtons(dialog);
}

bool RunAddProjectDialog(HWND dialog) {
    return ModalDialog(GetAppInstance(), "AddProject", dialog, ADDPROJECTDLGPROC) > 0;
}

void OnAdd(HWND dialog) {
    if (ProjectCount() >= MaxProjects) {
        ShowMessage(dialog, MB_ICONEXCLAMATION,
                    "%d projects already defined. You must delete a project in order to add a "
                    "new one.",
                    static_cast<long>(MaxProjects));
        return;
    }
    EditedProject = ProjectRecord{"", "c:\\", "c:\\", SpecIgnored, ""};
    if (!RunAddProjectDialog(dialog)) return;
    if (ProjectExists(EditedProject.Name)) {
        ShowMessage(dialog, MB_ICONEXCLAMATION, "Project %s already defined.", EditedProject.Name);
        return;
    }
    AddEditedProject(dialog);
}

void OnDelete(HWND dialog) {
    LRESULT index = FindCurrentEntry(dialog);
    if (index < 0) return;
    if (!Replacing && Settings.ConfirmDel) {
        std::string question = "Delete project: '" + CurrentProject + "'?";
        if (StyledMessageBox(dialog, question.c_str(), "Delete RCS project",
                             MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    DeleteProjectRecord(CurrentProject);
    SendDlgItemMessage(dialog, ProjectCombo, CB_DELETESTRING, index, 0);
    if (ComboCount(dialog) > 0) {
        SendDlgItemMessage(dialog, ProjectCombo, CB_SETCURSEL, 0, 0);
        CurrentProject = ComboEntry(dialog, 0);
        CurrentWorkDir = FindProjectWorkDir(CurrentProject);
        CurrentRcsDir = FindProjectRcsDir(CurrentProject);
    } else {
        // No project is left to be current: the name is cleared, as a name
        // outside the table would give no directories anyway.
        CurrentProject.clear();
        CurrentRcsDir = "c:\\";
        CurrentWorkDir = "c:\\";
    }
    ShowDirectories(dialog);
    UpdateEditButtons(dialog);
}

void OnModify(HWND dialog) {
    // Only a project of the table can be modified; a stale current name
    // would otherwise turn Modify into an unchecked Add.
    if (FindCurrentEntry(dialog) < 0) return;
    const std::string oldName = CurrentProject;
    EditedProject = ProjectRecord{oldName, CurrentWorkDir, CurrentRcsDir,
                                  FindProjectMode(oldName), FindProjectFileSpecs(oldName)};
    if (!RunAddProjectDialog(dialog)) return;
    if (CompareProjectNames(EditedProject.Name, oldName) != 0 &&
        ProjectExists(EditedProject.Name)) {
        ShowMessage(dialog, MB_ICONEXCLAMATION, "Project %s already defined.", EditedProject.Name);
        return;
    }
    Replacing = true;
    OnDelete(dialog);
    Replacing = false;
    AddEditedProject(dialog);
}

void OnOk(HWND dialog) {
    SetMainTitle(MainWindow, CurrentProject);
    PreferencesDirty = true;
    NoteCvsRepository(dialog);
    EndDialog(dialog, 1);
}

void OnCancel(HWND dialog) {
    LoadSettings(SettingsFileName, ProjectTable, ProjectsMode);
    CurrentProject = SnapshotProject;
    CurrentWorkDir = SnapshotWorkDir;
    EnterDirectory(CurrentWorkDir);
    CurrentRcsDir = SnapshotRcsDir;
    SetMainTitle(MainWindow, CurrentProject);
    EndDialog(dialog, 0);
}

}  // namespace

BOOL PREFPROJECTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ProjectCombo:
            if (HIWORD(lParam) == CBN_SELCHANGE || HIWORD(lParam) == CBN_DBLCLK) OnPick(dialog);
            return TRUE;
        case AddButton:
            OnAdd(dialog);
            return TRUE;
        case ModifyButton:
            OnModify(dialog);
            return TRUE;
        case DeleteButton:
            OnDelete(dialog);
            return TRUE;
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            OnCancel(dialog);
            return TRUE;
        case IDHELP:
            WinHelp(dialog, HelpFileName, HELP_KEY, reinterpret_cast<std::uintptr_t>("Projects"));
            return TRUE;
        }
        break;
    }
    return FALSE;
}
