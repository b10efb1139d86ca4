#include "runner/rcs_files.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One listed RCS file by the working file it stands for.
struct Mapped {
    std::string working;
    std::string key;  // the working name in lower case: the lists' order
    bool suffixed;
    std::size_t entry;
};

// The lists' order (without regard to case; names that tie in byte order),
// and of two files for one working name the ",v" one first.
bool Before(const Mapped& a, const Mapped& b) {
    if (int c = a.key.compare(b.key)) return c < 0;
    if (int c = a.working.compare(b.working)) return c < 0;
    return a.suffixed && !b.suffixed;
}

}  // namespace

bool SameDirectory(const std::string& dosPathA, const std::string& dosPathB) {
    DosFileInfo a, b;
    if (dosPathA.empty() || dosPathB.empty() || DosStat(dosPathA, &a) != 0 || DosStat(dosPathB, &b) != 0)
        return false;
    return (a.attributes & DOS_A_SUBDIR) && (b.attributes & DOS_A_SUBDIR) && a.id == b.id;
}

RcsFiles::RcsFiles(const std::string& rcsDir, const std::string& workDir)
    : directory_(rcsDir), beside_(SameDirectory(rcsDir, workDir)), files_(rcsDir) {}

RcsFiles::RcsFiles(const std::string& rcsDir, const std::string& workDir, std::vector<DosFileInfo> listed)
    : directory_(rcsDir), beside_(SameDirectory(rcsDir, workDir)), files_(rcsDir, std::move(listed)) {}

bool RcsFiles::find(const std::string& workingName, bool exact, DosFileInfo* info) {
    if (workingName.empty()) return false;
    const std::string suffixed = RcsNameOf(workingName, RcsNaming::Suffixed);
    const std::string bare = RcsNameOf(workingName, RcsNaming::Bare);
    // Beside the working files a bare name is a working file.
    const bool bareToo = !beside_ && bare != suffixed;
    if (files_.find(suffixed, true, info)) return true;
    if (bareToo && files_.find(bare, true, info)) return true;
    if (exact) return false;
    // Another spelling must keep the form: "A.C,V" is no ",v" file.
    if (files_.findOtherCase(suffixed, info) && IsSuffixedRcsName(info->name)) return true;
    return bareToo && files_.findOtherCase(bare, info) && !IsSuffixedRcsName(info->name);
}

std::string RcsFiles::nameFor(const std::string& workingName) {
    DosFileInfo info;
    if (find(workingName, false, &info)) return RcsNameOf(workingName, NamingOf(info.name));
    return RcsNameOf(workingName, newFileNaming());
}

std::string RcsFiles::pathFor(const std::string& workingName) {
    return directory_ + "\\" + nameFor(workingName);
}

std::string RcsFiles::hiddenBehind(const std::string& rcsName) {
    if (beside_ || !IsSuffixedRcsName(rcsName)) return "";
    const std::string bare = WorkingNameOf(rcsName);
    DosFileInfo info;
    if (IsSuffixedRcsName(bare) || !files_.find(bare, true, &info)) return "";
    return bare;
}

RcsNaming RcsFiles::newFileNaming() {
    if (namingKnown_) return naming_;
    namingKnown_ = true;
    naming_ = RcsNaming::Bare;
    std::vector<DosFileInfo> entries;
    if (beside_) {
        naming_ = RcsNaming::Suffixed;
    } else if (DosReadDirectory(directory_, &entries)) {
        for (const DosFileInfo& entry : entries)
            if (!(entry.attributes & DOS_A_SUBDIR) && IsSuffixedRcsName(entry.name)) {
                naming_ = RcsNaming::Suffixed;
                break;
            }
    }
    return naming_;
}

void ArrangeRcsListing(std::vector<DlgDirEntry>* entries, bool besideWorkingFiles) {
    std::vector<Mapped> mapped;
    mapped.reserve(entries->size());
    bool anySuffixed = false, misread = false;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const std::string& name = (*entries)[i].info.name;
        const bool suffixed = IsSuffixedRcsName(name);
        if (besideWorkingFiles && !suffixed) continue;
        anySuffixed = anySuffixed || suffixed;
        std::string working = WorkingNameOf(name);
        std::string key = Lower(working);
        misread = misread || (!suffixed && IsSuffixedRcsName(key));
        mapped.push_back({std::move(working), std::move(key), suffixed, i});
    }
    // A directory of bare names is listed as DlgDirList listed it, unless a
    // name would read as another in lower case.
    if (!anySuffixed && !misread && mapped.size() == entries->size()) return;
    // Taking ",v" off keeps the order of nearly every directory.
    if (!std::is_sorted(mapped.begin(), mapped.end(), Before))
        std::sort(mapped.begin(), mapped.end(), Before);
    // One working file, one item: the ",v" file, sorted first, is the one.
    mapped.erase(std::unique(mapped.begin(), mapped.end(),
                             [](const Mapped& a, const Mapped& b) { return a.working == b.working; }),
                 mapped.end());
    std::vector<DlgDirEntry> arranged;
    arranged.reserve(mapped.size());
    for (std::size_t k = 0; k < mapped.size(); ++k) {
        DlgDirEntry& from = (*entries)[mapped[k].entry];
        const bool twin = (k > 0 && mapped[k - 1].key == mapped[k].key) ||
                          (k + 1 < mapped.size() && mapped[k + 1].key == mapped[k].key);
        // "A.C,V" in lower case would read as the ",v" file of "a.c": such
        // a name shows, and is found, as it is on disk, as a twin's is.
        const bool asOnDisk = twin || (!mapped[k].suffixed && IsSuffixedRcsName(mapped[k].key));
        DlgDirEntry entry;
        entry.info = std::move(from.info);
        entry.caseTwin = asOnDisk;
        entry.item = asOnDisk ? std::move(mapped[k].working) : std::move(mapped[k].key);
        arranged.push_back(std::move(entry));
    }
    *entries = std::move(arranged);
}

bool ReadRcsListing(const std::string& rcsDir, const std::string& workDir,
                    std::vector<DlgDirEntry>* entries) {
    if (!DlgDirEntries(rcsDir, "*.*", DDL_READWRITE, entries)) return false;
    ArrangeRcsListing(entries, SameDirectory(rcsDir, workDir));
    return true;
}
