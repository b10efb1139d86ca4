/*
 * Runs the dialog that exports the current project to a new Git repository. Opening it checks for
 * the needed programs, then fills in the browse list, a proposed name and the author map; browsing
 * or typing a name refreshes the target shown. OK checks the target and then the map, and passes
 * both to RunGitExport in one request. SavedDirectory is set on opening, and End returns to it
 * before closing the dialog.
 */
#include "operations/export_git.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <vector>

#include "operations/git_export_run.h"
#include "preferences/directory_browse.h"
#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/author_maps.h"
#include "settings/settings_file.h"

namespace {

using namespace ExportGitControls;

// The process's current directory when the dialog opened; the dialog ends
// in it.
std::string SavedDirectory;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a char above 127 can be.
std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ParentOf(const std::string& dosPath) {
    const std::size_t slash = dosPath.rfind('\\');
    if (slash == std::string::npos) return dosPath;
    // Keeps the backslash of a root: "C:\A\B" gives "C:\A", "C:\A" gives "C:\", and "C:\" gives
    // itself. Within needs that last case to stop climbing.
    return slash <= 2 ? dosPath.substr(0, slash + 1) : dosPath.substr(0, slash);
}

std::string Joined(const std::string& directory, const std::string& name) {
    // An empty name means the browsed directory itself is the target.
    if (name.empty()) return directory;
    return directory + (!directory.empty() && directory.back() == '\\' ? "" : "\\") + name;
}

// The target: the directory browsed, or a new directory of the name in it.
std::string Target(HWND dialog) {
    return Joined(GetDlgItemString(dialog, BrowseText), GetDlgItemString(dialog, NameEdit));
}

void ShowTarget(HWND dialog) { SetDlgItemText(dialog, TargetText, Target(dialog).c_str()); }

// A proposal for the new directory's name: the project's, as a name of one
// directory.
std::string ProposedName() {
    std::string name;
    // "C:\PROJ" becomes "C--PROJ-git", which passes the check for separators in OnOk.
    for (char c : CurrentProject) name += c == '\\' || c == '/' || c == ':' ? '-' : c;
    return name.empty() ? "export-git" : name + "-git";
}

// The logins of the project's RCS files, each once, in alphabetical order.
std::vector<std::string> ProjectLogins() {
    std::vector<std::string> logins;
    std::set<std::string> seen;
    std::vector<DlgDirEntry> entries;
    // A listing that cannot be read gives no logins, and the dialog still opens.
    if (!ReadRcsListing(CurrentRcsDir, CurrentWorkDir, &entries)) return logins;
    for (const DlgDirEntry& entry : entries) {
        if (entry.info.attributes & (DOS_A_DEVICE | DOS_A_SUBDIR)) continue;
        for (const std::string& login : ReadRevisionAuthors(Joined(CurrentRcsDir, entry.info.name)))
            if (seen.insert(login).second) logins.push_back(login);
    }
    std::sort(logins.begin(), logins.end());
    return logins;
}

// Leaves the dialog open with the focus on the field to correct; callers return right after it.
void Refuse(HWND dialog, const std::string& text, int focusId) {
    ShowMessage(dialog, MB_ICONEXCLAMATION, "%s", text);
    SetFocus(GetDlgItem(dialog, focusId));
}

// True when the DOS path is the directory or lies below it.
bool Within(const std::string& dosPath, const std::string& directory) {
    // Climbs from the path to its root and compares each directory that exists. A target not yet
    // created is thus judged by its nearest existing parents.
    std::string path = dosPath;
    for (;;) {
        if (DosDirectoryExists(path) && SameDirectory(path, directory)) return true;
        const std::string parent = ParentOf(path);
        if (parent == path) return false;
        path = parent;
    }
}

void OnInitDialog(HWND dialog) {
    SavedDirectory = DosGetCwd();
    const std::vector<std::string> missing = MissingExportPrograms();
    if (!missing.empty()) {
        // The other branch names exactly two programs, the number MissingExportPrograms looks for;
        // a longer list there needs a new message here.
        if (missing.size() == 1)
            ShowMessage(dialog, MB_ICONHAND,
                        "Export to Git needs the program %s, which is not installed. Install the Debian package "
                        "%s, then try again.",
                        missing[0], missing[0]);
        else
            ShowMessage(dialog, MB_ICONHAND,
                        "Export to Git needs the programs %s and %s, which are not installed. Install the Debian "
                        "packages %s and %s, then try again.",
                        missing[0], missing[1], missing[0], missing[1]);
        EndDialog(dialog, 0);
        return;
    }
    SetDlgItemText(dialog, ProjectText, (CurrentProject + " (" + CurrentRcsDir + ")").c_str());
    // Starts beside the working directory, because a target inside it would be refused: for
    // C:\WORK\A the list opens on c:\work.
    ListBrowseDirectory(dialog, BrowseList, BrowseText, LowerCase(ParentOf(CurrentWorkDir)));
    SetDlgItemText(dialog, NameEdit, ProposedName().c_str());
    SetDlgItemText(dialog, AuthorsEdit, WithLogins(LoadAuthorMap(CurrentProject), ProjectLogins()).c_str());
    CheckDlgButton(dialog, UncommittedBox, 0);
    // Comes last, since the target is read back from the browse text and the name field.
    ShowTarget(dialog);
}

void End(HWND dialog, int result) {
    EnterDirectory(SavedDirectory);
    EndDialog(dialog, result);
}

// The first check that fails ends the attempt with the dialog still open. Nothing is saved or
// exported until the target and the map have both passed.
void OnOk(HWND dialog) {
    const std::string name = GetDlgItemString(dialog, NameEdit);
    // A separator would turn the name into a path, and "." or ".." would name a directory that
    // already exists. An empty name is let through.
    if (name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..")
        return Refuse(dialog, "The new directory's name must be the name of one directory, without \\, / or :.",
                      NameEdit);
    const std::string target = Target(dialog);
    if (DosEntryExists(target)) {
        DosFileInfo info;
        std::vector<DosFileInfo> inside;
        if (DosStat(target, &info) != 0 || !(info.attributes & DOS_A_SUBDIR))
            return Refuse(dialog, target + " is a file. The repository needs a new directory, or an empty one.",
                          NameEdit);
        // A directory that cannot be listed is treated as not empty, so the export never starts on
        // unknown contents.
        if (!DosListDirectory(target, &inside) || !inside.empty())
            return Refuse(dialog, target + " is not empty. The repository needs a new directory, or an empty one.",
                          NameEdit);
    }
    // With working directory C:\WORK\A, the target C:\WORK\A\GIT is refused because climbing from
    // it reaches C:\WORK\A, while C:\WORK\A-GIT does not meet that directory.
    if (Within(ParentOf(target), CurrentWorkDir) || Within(ParentOf(target), CurrentRcsDir) ||
        Within(target, CurrentWorkDir) || Within(target, CurrentRcsDir))
        return Refuse(dialog, "The repository cannot lie in the project's working or RCS directory: an export "
                              "leaves them as they are.", NameEdit);
    const std::string map = GetDlgItemString(dialog, AuthorsEdit);
    GitExportRequest request;
    request.target = target;
    request.includeUncommitted = IsDlgButtonChecked(dialog, UncommittedBox) != 0;
    int badLine = 0;
    if (!ParseAuthorMap(map, &request.authors, &badLine))
        return Refuse(dialog, "Line " + std::to_string(badLine) +
                                  " of the author map is not \"login = Name <address>\", or names a login again.",
                      AuthorsEdit);
    // Saved only after parsing, so a malformed map does not replace the stored one.
    if (!SaveAuthorMap(CurrentProject, map))
        ShowMessage(dialog, MB_ICONEXCLAMATION, "Cannot save the author map in %s; the export goes on with it.",
                    ProfileDirectory() + "/" + AuthorMapName(CurrentProject));
    // When RunGitExport returns false the dialog stays open with its fields as they were.
    if (RunGitExport(dialog, request)) End(dialog, 1);
}

}  // namespace

std::vector<std::string> MissingExportPrograms() {
    std::vector<std::string> missing;
    // Each is the name of its Debian package too.
    for (const char* program : {"cvs-fast-export", "git"})
        if (!ProgramOnPath(program)) missing.push_back(program);
    return missing;
}

BOOL EXPORTGITDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case BrowseList:
            // The notification code is read from the high word of lParam, where 16-bit Windows
            // puts it for WM_COMMAND. The target changes only when EnterBrowseEntry reports
            // success.
            if (HIWORD(lParam) == LBN_DBLCLK && EnterBrowseEntry(dialog, BrowseList, BrowseText)) ShowTarget(dialog);
            return TRUE;
        case NameEdit:
            if (HIWORD(lParam) == EN_CHANGE) ShowTarget(dialog);
            return TRUE;
        case UncommittedBox:
            // The check mark is switched here by hand; OnOk later reads the state from the box
            // itself.
            ToggleCheckBox(GetDlgItem(dialog, UncommittedBox));
            return TRUE;
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            End(dialog, 0);
            return TRUE;
        case IDHELP:
            WinHelp(dialog, HelpFileName, HELP_KEY, reinterpret_cast<std::uintptr_t>("Export"));
            return TRUE;
        }
        break;
    }
    return FALSE;
}
