// Entries a list shows for what they are but never offers to act on: a
// FIFO, a device or a socket ("name [not a regular file]"), which would
// block a tool that opened it, and a lock file that GNU RCS left behind
// (",a.c, [lock file, 3 min old]"), which keeps its RCS file "in use". They
// never move to Selected and are never suggested; OK does not take one as
// the chosen file; a double-click says what one is, and offers to remove a
// lock file.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"
#include "runner/rcs_lock_files.h"

constexpr const char* NotRegularFileMark = " [not a regular file]";

// True when the list shows the item for what it is.
bool IsShownOnly(HWND list, const std::string& item);

// While a list is filled with a listing of the directory: the entries that
// are not regular files get their mark (before their items are added), and
// the lock files are added at their sorted places, each inserted into the
// entries behind its item. Both are remembered for the list until it is
// filled again or forgotten.
void MarkShownOnly(HWND list, const std::string& directory, std::vector<DlgDirEntry>* entries);
void AddLockFiles(HWND list, const std::string& directory, std::vector<DlgDirEntry>* entries,
                  std::vector<RcsLockFile> locks);
void ForgetShownOnly(HWND list);

// A double-click on such an item: what it is, and for a lock file the
// question whether to remove it.
void ExplainShownOnly(HWND dialog, HWND list, const std::string& item);
