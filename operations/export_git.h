// Export to Git: the project's whole history, every RCS file with its
// revisions, branches and symbolic names, into a new Git repository, by
// cvs-fast-export and git fast-import in the runner's console, and verified
// revision by revision before the repository is put in its place.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"
#include "services/resource_ids.h"

// The controls of the template "ExportGit".
namespace ExportGitControls {
constexpr int ProjectText = IDC_EXPORT_PROJECT_TEXT;
constexpr int BrowseText = IDC_EXPORT_BROWSE_TEXT;
constexpr int BrowseList = IDC_EXPORT_BROWSE_LIST;
constexpr int NameEdit = IDC_EXPORT_NAME_EDIT;
constexpr int TargetText = IDC_EXPORT_TARGET_TEXT;
constexpr int AuthorsEdit = IDC_EXPORT_AUTHORS_EDIT;
constexpr int UncommittedBox = IDC_EXPORT_UNCOMMITTED_BOX;
}  // namespace ExportGitControls

// Template "ExportGit". Ends with 1 once the repository is made, 0 after
// Cancel (or when a program it needs is not installed).
BOOL EXPORTGITDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The programs Export to Git needs that are not installed (none when all
// are); each is also the name of the Debian package that installs it.
std::vector<std::string> MissingExportPrograms();
