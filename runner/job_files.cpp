// The job files the operations write for the runner: list files and the
// comment file. A write that fails (a full disk) is reported like a file
// that cannot be created, so that no command runs on half a job. A job file
// is always a new file: an entry of its name that is already there (a file
// of the user's, a link to somewhere else) is neither written nor deleted.
// Each is written as the program's own (see JobFiles), so that one that a
// killed program left is known for its own and removed by the next.
#include <cstdio>

#include "runner/rcs_files.h"
#include "runner/runner.h"
#include "services/dialog_services.h"

namespace {

constexpr MessageFormat<std::string> InTheWayFormat =
    "Cannot create file %s. An entry of that name, which this program did not write, is already in "
    "the directory; it is left as it is. Rename or remove it, then try again.";
constexpr MessageFormat<std::string> ReportInTheWayFormat =
    "Cannot create file %s. An entry of that name is already in the directory; it is left as it is. "
    "Rename or remove it, then try again.";

// A new file of that name, whole, or none at all.
bool WritePlainFile(const std::string& fileName, const std::string& content, bool* inTheWay) {
    HFILE file = DosCreateNew(fileName, inTheWay);
    if (file == HFILE_ERROR) return false;
    bool written = content.empty() ||
                   _lwrite(file, content.data(), static_cast<unsigned>(content.size())) ==
                       static_cast<int>(content.size());
    if (_lclose(file) == HFILE_ERROR) written = false;
    if (!written) DosUnlink(fileName);
    return written;
}

// The runner reads a list line up to its line end and takes the path apart
// at backslashes (and slashes): a name holding one of them would reach it
// as another name, or as two.
bool TravelsInListFile(const std::string& text, bool isName) {
    return text.find_first_of(isName ? std::string("\r\n\\/\0", 5) : std::string("\r\n\0", 3)) ==
           std::string::npos;
}

}  // namespace

JobFiles::~JobFiles() { remove(); }

bool JobFiles::write(const std::string& fileName, const std::string& content, bool* inTheWay) {
    *inTheWay = false;
    if (!begun_) recorded_ = run_.begin(DosGetCwd());
    begun_ = true;
    switch (recorded_ ? run_.writeOwn(fileName, content) : DosOwnWrite::Unrecorded) {
    case DosOwnWrite::Written: return true;
    case DosOwnWrite::InTheWay: *inTheWay = true; return false;
    case DosOwnWrite::Failed: return false;
    case DosOwnWrite::Unrecorded: break;
    }
    // No record can be kept here (the hidden folder is not to be had): the
    // file is written as a plain new file, which a killed program leaves.
    if (!WritePlainFile(fileName, content, inTheWay)) return false;
    Plain plain{DosGetCwd(), {}};
    if (DosStatEntry(plain.directory, fileName, &plain.written) != 0) plain.written.name.clear();
    unrecorded_.push_back(plain);
    return true;
}

void JobFiles::remove() {
    run_.removeOwn();
    // The current directory may have changed since, and the user may have
    // put a file of their own under the name.
    for (const Plain& plain : unrecorded_) {
        const DosFileInfo& written = plain.written;
        DosFileInfo now;
        if (written.name.empty() || DosStatEntry(plain.directory, written.name, &now) != 0 ||
            now.id != written.id || now.size != written.size || now.writeTime != written.writeTime)
            continue;
        const bool root = plain.directory.ends_with('\\');
        DosUnlink(plain.directory + (root ? "" : "\\") + written.name);
    }
    unrecorded_.clear();
    run_.end();
    begun_ = false;
}

std::string VisibleFileName(const std::string& name) { return VisibleText(name); }

int WriteFileList(HWND owner, HWND listBox, const std::string& rcsDir, const std::string& workDir,
                  const std::string& listFileName, JobFiles& jobs) {
    std::vector<std::string> items;
    LRESULT count = SendMessage(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = SendMessage(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length < 0) continue;
        std::string item(static_cast<std::size_t>(length) + 1, '\0');
        SendMessage(listBox, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(static_cast<std::size_t>(length));
        items.push_back(std::move(item));
    }
    return WriteFileList(owner, items, rcsDir, workDir, listFileName, jobs);
}

int WriteFileList(HWND owner, const std::vector<std::string>& items, const std::string& rcsDir,
                  const std::string& workDir, const std::string& listFileName, JobFiles& jobs) {
    RcsFiles rcsFiles(rcsDir, workDir);
    std::string content;
    for (const std::string& item : items) {
        const bool nameTravels = TravelsInListFile(item, true);
        if (!nameTravels || !TravelsInListFile(rcsDir, false)) {
            ShowMessage(owner, MB_ICONEXCLAMATION,
                        "Cannot act on %s: its name holds a line break or a backslash, which a "
                        "list of files cannot carry. Rename it to act on it.",
                        VisibleFileName(nameTravels ? rcsDir : item));
            return 0;
        }
        // Lines are not cut to a buffer: a cut line would name another file.
        content += rcsFiles.pathFor(item) + "\r\n";
    }
    bool inTheWay = false;
    if (!jobs.write(listFileName, content, &inTheWay)) {
        ShowMessage(owner, MB_ICONHAND, inTheWay ? InTheWayFormat : MessageFormat<std::string>("Cannot create file %s"),
                    listFileName);
        return 0;
    }
    return 1;
}

bool ReportNameFree(HWND owner, const std::string& fileName, bool exactName) {
    if (!DosEntryExists(fileName, exactName)) return true;
    ShowMessage(owner, MB_ICONHAND, ReportInTheWayFormat, DosFullPath(fileName));
    return false;
}

int SaveWindowText(HWND owner, HWND window, const std::string& fileName, JobFiles& jobs) {
    std::string text = GetWindowString(window);
    bool inTheWay = false;
    if (!jobs.write(fileName, text, &inTheWay)) {
        ShowMessage(owner, MB_ICONHAND, inTheWay ? InTheWayFormat : MessageFormat<std::string>("Cannot create file %s."),
                    fileName);
        return 0;
    }
    return 1;
}
