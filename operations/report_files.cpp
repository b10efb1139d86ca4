#include "operations/report_files.h"

#include "platform/windows.h"
#include "runner/file_operations.h"
#include "runner/runner.h"
#include "services/dialog_services.h"

Scratch EnterScratchDirectory(HWND owner) {
    // A link would have the copies made, and the clean-up (".." included)
    // done, in another place than the project.
    if (IsLink(ScratchDirectory)) {
        std::string name = HostEntryName(ScratchDirectory);
        if (name.empty()) name = ScratchDirectory;  // a dangling link
        ShowMessage(owner, MB_ICONHAND,
                    "Cannot make the report in %s: it is a link to another place, not a directory of "
                    "the working directory, and it is left as it is. Rename or remove it, then try again.",
                    DosGetCwd() + "\\" + name);
        return Scratch::Refused;
    }
    DosMkdir(ScratchDirectory);
    return DosChangeDir(ScratchDirectory) == 0 ? Scratch::Entered : Scratch::Blocked;
}

void LeaveScratchDirectory() {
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
    if (!entry.empty() && EntryOnDisk(entry) == entry) DeleteFileForced(entry);
}
