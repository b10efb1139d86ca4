// The lock files GNU RCS makes beside an RCS file while a tool changes it,
// which a tool that is killed leaves behind: the RCS file is then "in use"
// to every later tool until the lock file goes.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/windows.h"

// The names a lock file of the RCS file can have: ",a.c," for "a.c,v"; for
// a bare name, the name with its last byte made "_" ("a._" for "a.c",
// "Makefil_" for "Makefile"), as GNU RCS writes it, and the classic
// "name._" for a name with an extension ("main._" for "main.cpp").
std::vector<std::string> RcsLockFileNames(const std::string& rcsName);

// A lock file found in a listing of an RCS directory.
struct RcsLockFile {
    DlgDirEntry entry;   // the lock file's own entry
    std::string rcsName; // the RCS file it locks
};
// Takes the lock files out of the entries of an RCS directory's listing
// (DlgDirList's, before they are arranged): every regular file named
// ",name," (the lock of "name,v", there or not: a new RCS file is written as
// its lock file first), and, where bare names are RCS files (not beside the
// working files), an empty file that bears the bare form of a listed RCS
// file's lock name (a name that may also be an RCS file's own, which is
// never empty). The other entries keep their order.
std::vector<RcsLockFile> TakeRcsLockFiles(std::vector<DlgDirEntry>* entries, bool besideWorkingFiles);

// How long ago the lock file was made, as a list shows it ("3 min old").
std::string LockFileAge(std::time_t made, std::time_t now);
