// Running an export: the job for the exporter (the project's RCS files, the
// working files newer than theirs, the author map), the exporter in the
// runner's console, and what it says at the end. RCS files it cannot export
// (damaged, or with a name its tools cannot carry) are left out only when
// the user agrees, and then the export runs again without them.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"
#include "runner/shared/export_job.h"

struct GitExportRequest {
    std::string target;  // DOS path of the new repository
    bool includeUncommitted = false;
    std::vector<ExportAuthor> authors;
};

// The runner command line of an export.
std::string GitExportCommandLine();
// Runs the export of the current project; true once the repository is made
// (the user has been told so), false when it is not (the user has been told
// why, or chose not to go on).
bool RunGitExport(HWND dialog, const GitExportRequest& request);
