/*
 * Makes, enters and leaves a scratch directory, and finds, deletes and rewrites report files in
 * the current directory. Names are looked up relative to that directory, so whichever one is
 * current decides what they find. Deleting and prepending both look the name up again and act only
 * when the spelling on disk is exactly the one given.
 */
#include "operations/report_files.h"

#include <algorithm>

#include "platform/windows.h"
#include "runner/file_operations.h"
#include "runner/runner.h"
#include "services/dialog_services.h"
#include "viewer/report_window.h"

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
    // The result is not looked at: making a directory that already exists fails, and only whether
    // it can be entered decides.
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

namespace {

bool WriteWhole(const std::string& name, const std::string& bytes) {
    OFSTRUCT of;
    HFILE file = OpenFile(name.c_str(), &of, OF_CREATE);
    if (file == HFILE_ERROR) return false;
    bool written = true;
    // Writes in steps of at most 1048576 bytes, so 2.5 MiB takes three; a short write ends the
    // loop.
    for (std::size_t at = 0; written && at < bytes.size();) {
        const unsigned step = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - at, 1u << 20));
        written = _lwrite(file, bytes.data() + at, step) == static_cast<int>(step);
        at += step;
    }
    // The close comes first so that the file is closed after a failed write too, and a failed
    // close also counts as failure.
    return _lclose(file) == 0 && written;
}

}  // namespace

bool PutAboveReport(const std::string& entry, const std::string& text) {
    if (text.empty()) return true;
    std::string report;
    // The report must be in memory before WriteWhole, whose OF_CREATE empties the file.
    if (entry.empty() || EntryOnDisk(entry) != entry || !ReadWholeFile(entry, &report)) return false;
    if (WriteWhole(entry, text + report)) return true;
    // The report as the tool wrote it, rather than a part of both.
    WriteWhole(entry, report);
    return false;
}
