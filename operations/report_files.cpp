/*
 * Enters and leaves a scratch directory, and finds or deletes report files, all relative to the
 * current directory.
 */
#include "operations/report_files.h"

#include "platform/windows.h"
#include "runner/runner.h"

bool EnterScratchDirectory() {
    DosMkdir(ScratchDirectory);
    return DosChangeDir(ScratchDirectory) == 0;
}

void LeaveScratchDirectory() {
    // Step out first, as the name removed below is relative to the parent.
    DosChangeDir("..");
    // Refused while anything else is in it.
    DosRmdir(ScratchDirectory);
}

std::string EntryOnDisk(const std::string& name) {
    DosFileInfo info;
    if (DosStat(name, &info) != 0 || (info.attributes & DOS_A_SUBDIR)) return "";
    return info.name;
}

void DeleteEntryOnDisk(const std::string& entry) {
    // If "a.txt" finds "A.TXT", the spellings differ and nothing is deleted.
    if (!entry.empty() && EntryOnDisk(entry) == entry) DeleteFileForced(entry);
}
