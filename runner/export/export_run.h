// One export, step by step: the tools, the target, the RCS files given to
// the tools under ",v" names, their histories (rlog), the conversion, the
// branches' names, the verification, the working files newer than their
// RCS files as a last commit, and the repository renamed into place. Each
// step says in the console what it did; the first that fails ends the
// export with nothing made at the target.
#pragma once

#include <string>
#include <vector>

#include "runner/shared/export_job.h"

// Runs the job; what became of it, for the program.
ExportResult RunExport(const ExportJob& job);

// What the name of a working file holds that cvs-fast-export's stream or
// its revision map cannot carry ("" when nothing does).
std::string NameProblem(const std::string& workingName);
// The identity a commit of the login gets: the map's, else "login <login>".
std::string IdentityOf(const std::vector<ExportAuthor>& authors, const std::string& login);
