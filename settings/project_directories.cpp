#include "settings/project_directories.h"

#include <cctype>
#include <vector>

#include "platform/kernel.h"
#include "runner/shared/rcs_names.h"

namespace {

// An RCS file begins with its head phrase: "head", then a blank (the
// classic layout pads it) or the ";" of a file without revisions.
bool BeginsAsRcsFile(const std::string& path) {
    OFSTRUCT of;
    const HFILE file = OpenFile(path.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return false;
    char start[5] = {};
    const int got = _lread(file, start, sizeof start);
    _lclose(file);
    return got == 5 && std::string(start, 4) == "head" &&
           (start[4] == ';' || std::isspace(static_cast<unsigned char>(start[4])));
}

}  // namespace

bool ServesAsBothDirectories(const std::string& directory) {
    std::vector<DosFileInfo> entries;
    if (!DosReadDirectory(directory, &entries)) return true;
    std::string prefix = directory;
    if (prefix.empty() || prefix.back() != '\\') prefix += '\\';
    for (const DosFileInfo& entry : entries) {
        if ((entry.attributes & DOS_A_SUBDIR) || IsSuffixedRcsName(entry.name)) continue;
        if (BeginsAsRcsFile(prefix + entry.name)) return false;
    }
    return true;
}

std::string CvsRepositoryOf(const std::string& rcsDir) {
    return rcsDir.empty() ? std::string() : DosFindDirectoryAbove(rcsDir, "CVSROOT");
}
