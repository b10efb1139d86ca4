// What the suggestions compare: the entries of one directory's listing and
// the files of another found by the same names, one stat each, so that a
// pass over thousands of files reads each directory once.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/windows.h"

// The file of the other directory that belongs to a listed item: the one
// the item names, else one that differs from it only in case, as DOS paths
// resolve. A case twin (listed as it is on disk because another name differs
// from it only in case) takes only the file of its very own name: the other
// spellings belong to its twins.
inline bool FindCounterpart(DosDirectoryFiles& files, const std::string& item, bool caseTwin,
                            DosFileInfo* info) {
    return files.find(item, caseTwin, info);
}
inline bool FindCounterpart(DosDirectoryFiles& files, const DlgDirEntry& entry, DosFileInfo* info) {
    return files.find(entry.item, entry.caseTwin, info);
}

// The entries of a listing by their list items, for names listed earlier.
std::unordered_map<std::string, const DlgDirEntry*> EntriesByItem(const std::vector<DlgDirEntry>& listed);

// Lower case, as the dialogs' listings show names.
std::string LowerCase(std::string text);
