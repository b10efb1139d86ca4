// What a project's directories say about the files in them: whether one
// directory can be both its working and its RCS directory, and whether its
// RCS files belong to a CVS repository.
#pragma once

#include <string>

// True when the directory can serve as both: its RCS files are ",v" files
// beside their working files, or will be (it holds none yet), or it cannot
// be read. False when it holds an RCS file of the bare-name layout, which
// has its working file's very name.
bool ServesAsBothDirectories(const std::string& directory);

// The CVS repository the RCS directory lies in: the nearest directory at or
// above it that holds "CVSROOT", as a DOS path; "" when it lies in none.
std::string CvsRepositoryOf(const std::string& rcsDir);
