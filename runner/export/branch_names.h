// The names of the repository's branches: the trunk is main, and a branch
// that cvs-fast-export could not name gets the one its RCS files give it.
#pragma once

#include <string>
#include <vector>

#include "runner/export/conversion.h"
#include "runner/export/export_files.h"

// Renames cvs-fast-export's master to main, unless an RCS branch has that
// name; the trunk's name, or "" with the reason.
std::string NameTheTrunk(const ExportTools& tools, const std::string& repository, std::string* error);
// The branches cvs-fast-export could not name: it reads the names of CVS's
// branches ("1.2.0.2") and calls those of RCS ("1.2.1") after their parent
// ("master-UNNAMED-BRANCH"). Such a branch gets the RCS name of the
// branch its commits carry, where all its files give it one; the console
// says what was named and what could not be.
void NameBranches(const ExportTools& tools, const std::string& repository, const std::vector<ExportEntry>& entries,
                  const Conversion& conversion, const std::string& trunk);
