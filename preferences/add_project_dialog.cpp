#include "preferences/add_project_dialog.h"

#include <cctype>
#include <string>

#include "preferences/directory_browse.h"
#include "preferences/project_dialog.h"
#include "runner/rcs_files.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/project_directories.h"
#include "settings/settings_file.h"

namespace {

using namespace AddProjectControls;

// The process's current directory when the dialog opened; OK and Cancel
// return to it. Kept in the host's case so that it names that very directory.
std::string SavedDirectory;

// Set while the list shows a root in place of a directory of EditedProject
// that could not be listed (gone, or its drive away): that root is no choice
// of the user's and is not stored over the directory until the user browses.
bool ShowingFallback = false;

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void Refuse(HWND dialog, MessageFormat<> text, int focusId) {
    ShowMessage(dialog, MB_ICONEXCLAMATION, text);
    SetFocus(GetDlgItem(dialog, focusId));
}

bool ListDirectory(HWND dialog, const std::string& directory) {
    return ListBrowseDirectory(dialog, BrowseList, BrowseText, directory);
}

bool BrowsingRcsDir(HWND dialog) { return IsDlgButtonChecked(dialog, RcsDirButton) != 0; }

// The directory shown goes into the field of the mode being browsed.
void StoreShownDirectory(HWND dialog) {
    if (ShowingFallback) return;
    std::string shown = GetDlgItemString(dialog, BrowseText);
    if (BrowsingRcsDir(dialog)) EditedProject.RcsDir = shown;
    else EditedProject.WorkDir = shown;
}

void OnInitDialog(HWND dialog) {
    SetWindowText(dialog, EditedProject.Name.empty() ? "Add Project" : "Modify Project");
    SendDlgItemMessage(dialog, NameEdit, EM_LIMITTEXT, ProjectNameLimit, 0);
    SendDlgItemMessage(dialog, SpecsEdit, EM_LIMITTEXT, FileSpecsLimit, 0);
    SetDlgItemText(dialog, NameEdit, EditedProject.Name.c_str());
    CheckRadioButton(dialog, WorkDirButton, RcsDirButton, WorkDirButton);
    EnableWindow(GetDlgItem(dialog, CreateButton), FALSE);
    SavedDirectory = DosGetCwd();
    ShowingFallback = !ListDirectory(dialog, EditedProject.WorkDir);
    CheckRadioButton(dialog, SpecExclude, SpecIgnored, EditedProject.Mode);
    SetDlgItemText(dialog, SpecsEdit, EditedProject.FileSpecs.c_str());
}

void OnBrowseMode(HWND dialog, int button) {
    StoreShownDirectory(dialog);
    CheckRadioButton(dialog, WorkDirButton, RcsDirButton, button);
    const std::string& directory =
        button == RcsDirButton ? EditedProject.RcsDir : EditedProject.WorkDir;
    EnterDirectory(directory);
    ShowingFallback = !ListDirectory(dialog, directory);
    EnableWindow(GetDlgItem(dialog, CreateButton), button == RcsDirButton);
}

void OnEnterEntry(HWND dialog) {
    if (EnterBrowseEntry(dialog, BrowseList, BrowseText)) ShowingFallback = false;
}

void OnCreate(HWND dialog) {
    ShowingFallback = false;  // Create works in the directory shown
    StoreShownDirectory(dialog);
    const std::string& rcsDir = EditedProject.RcsDir;
    std::string::size_type slash = rcsDir.rfind('\\');
    if (slash != std::string::npos && rcsDir.compare(slash, std::string::npos, "\\rcs") == 0) {
        ShowMessage(dialog, MB_ICONEXCLAMATION,
                    "Cannot create RCS directory within an RCS directory.");
        return;
    }
    if (DosMkdir("rcs") != 0) {
        ShowMessage(dialog, MB_ICONEXCLAMATION, "RCS directory already exists.");
        return;
    }
    ListDirectory(dialog, LowerCase(DosGetCwd()));
    SendDlgItemMessage(dialog, BrowseList, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>("[rcs]"));
    OnEnterEntry(dialog);
}

// A settings line separates its fields with commas, so a comma in a name or
// a directory would not come back as it went in.
bool HasComma(const std::string& text) { return text.find(',') != std::string::npos; }

void OnOk(HWND dialog) {
    // A line that begins with a blank reads back as an empty slot: the name
    // loses its outer blanks.
    std::string name = CutText(GetDlgItemString(dialog, NameEdit), ProjectNameLimit);
    TrimBlanks(name);
    EditedProject.Name = name;
    if (name.empty()) return Refuse(dialog, "Project required.", NameEdit);
    if (HasComma(name)) return Refuse(dialog, "Project name cannot contain a comma.", NameEdit);
    StoreShownDirectory(dialog);
    // One directory for both holds ",v" files beside their working files;
    // in the bare-name layout an RCS file would be taken for its working file.
    const bool oneDirectory = EditedProject.RcsDir == EditedProject.WorkDir ||
                              SameDirectory(EditedProject.RcsDir, EditedProject.WorkDir);
    if (oneDirectory && !ServesAsBothDirectories(EditedProject.RcsDir))
        return Refuse(dialog, "Working and RCS directories must be different.", RcsDirButton);
    for (int button : {WorkDirButton, RcsDirButton}) {
        const std::string& directory =
            button == RcsDirButton ? EditedProject.RcsDir : EditedProject.WorkDir;
        if (HasComma(directory))
            return Refuse(dialog, "Directory names cannot contain a comma.", button);
        if (directory.size() > ProjectDirLimit)
            return Refuse(dialog, "Directory path is longer than 127 characters.", button);
    }
    EditedProject.Mode = IsDlgButtonChecked(dialog, SpecExclude)   ? SpecExclude
                         : IsDlgButtonChecked(dialog, SpecInclude) ? SpecInclude
                                                                   : SpecIgnored;
    EditedProject.FileSpecs = CutText(GetDlgItemString(dialog, SpecsEdit), FileSpecsLimit);
    TrimBlanks(EditedProject.FileSpecs);
    if (EditedProject.FileSpecs.empty()) EditedProject.Mode = SpecIgnored;
    EnterDirectory(SavedDirectory);
    PreferencesDirty = true;
    EndDialog(dialog, 1);
}

void OnCancel(HWND dialog) {
    EnterDirectory(SavedDirectory);
    EndDialog(dialog, 0);
}

// The file-wildcardPath list matters only while it is used.
void UpdateSpecsEdit(HWND dialog) {
    if (HWND specs = GetDlgItem(dialog, SpecsEdit))
        EnableWindow(specs, !IsDlgButtonChecked(dialog, SpecIgnored));
}

BOOL HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case WorkDirButton:
        case RcsDirButton:
            OnBrowseMode(dialog, LOWORD(wParam));
            return TRUE;
        case BrowseList:
            if (HIWORD(lParam) == LBN_DBLCLK) OnEnterEntry(dialog);
            return TRUE;
        case CreateButton:
            OnCreate(dialog);
            return TRUE;
        case SpecExclude:
        case SpecInclude:
        case SpecIgnored:
            CheckRadioButton(dialog, SpecExclude, SpecIgnored, LOWORD(wParam));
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

}  // namespace

// The enabled state of the list edit is evaluated before every message, and
// again after it so that a change shows at once.
BOOL ADDPROJECTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    UpdateSpecsEdit(dialog);
    BOOL handled = HandleMessage(dialog, message, wParam, lParam);
    UpdateSpecsEdit(dialog);
    return handled;
}
