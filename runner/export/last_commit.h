// The working files newer than their RCS files, as one last commit on the
// trunk: read from the working directory, never written there.
#pragma once

#include <string>
#include <vector>

#include "runner/export/conversion.h"
#include "runner/export/export_files.h"
#include "runner/shared/export_job.h"

// Whose the last commit is: the program's LOGNAME, else the login of the
// process's user, as GNU RCS finds its user.
std::string UserLogin(const ExportJob& job);
// Adds the files from the working directory (their bytes, a link's target
// too; a FIFO or a device is refused) as one commit by the identity, and
// checks that it holds their very bytes; false with the reason.
bool CommitUncommitted(const ExportTools& tools, const std::string& repository, const std::string& workHost,
                       const std::vector<const ExportEntry*>& files, const std::string& identity,
                       const std::string& privateDirectory, std::string* error);
