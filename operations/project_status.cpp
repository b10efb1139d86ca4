/*
 * Compares a project's RCS directory with its working directory and puts the result into words.
 * ReadProjectStatus does the disk work: it fills one FileStatus for each RCS file, lock file and
 * new working file, in a single sorted list. StatesOf then judges such a record from its stored
 * times, attributes, header and marks without going back to the disk, and StateText and
 * LockersText build the displayed words from it. The marks are only read here, so whoever fills
 * them must do so before asking for the states. DamageIn stands apart and cuts a tool's message
 * down to the complaint about one file.
 */
#include "operations/project_status.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "operations/checkin.h"
#include "operations/file_times.h"
#include "runner/rcs_files.h"
#include "runner/rcs_lock_files.h"
#include "runner/shared/rcs_names.h"

namespace {

// Indexed by the value of FileState, so the order must be that of the enum. The assertion below
// notices a missing or extra name, but not two that are swapped.
const char* const StateNames[] = {
    "up to date", "changed", "touched, not changed", "out of date", "missing", "new", "locked by you",
    "locked by others", "writable, not locked by you", "binary", "not an RCS file", "damaged",
    "not a regular file", "lock file",
};
static_assert(sizeof StateNames / sizeof StateNames[0] == static_cast<std::size_t>(FileState::Count));

// The lists' order: without regard to case, then byte for byte.
bool ListedBefore(const FileStatus& a, const FileStatus& b) {
    // The common length is compared without case, then the shorter name wins, and only names equal
    // in both respects go by bytes: "a" comes before "a.c", and "Make" before "make". The last
    // step keeps names that differ only in case from counting as equal, so their order is fixed.
    const std::size_t n = std::min(a.item.size(), b.item.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a.item[i]));
        const int y = std::tolower(static_cast<unsigned char>(b.item[i]));
        if (x != y) return x < y;
    }
    if (a.item.size() != b.item.size()) return a.item.size() < b.item.size();
    return a.item < b.item;
}

std::vector<DosFileInfo> InfosOf(const std::vector<DlgDirEntry>& entries) {
    std::vector<DosFileInfo> infos;
    infos.reserve(entries.size());
    for (const DlgDirEntry& entry : entries) infos.push_back(entry.info);
    return infos;
}

// The header of a listed RCS file, read without blocking and only while
// it is the file listed.
void ReadHeader(const RcsFiles& rcsFiles, FileStatus* file) {
    // A device is never opened. When this or the open below ends the function, headerRead is left
    // untouched.
    if (file->rcs.attributes & DOS_A_DEVICE) return;
    const HFILE handle = rcsFiles.openListed(file->rcs);
    if (handle == HFILE_ERROR) return;
    // The listed size reads a small file in one call.
    file->headerRead = ReadRcsHeader(handle, &file->header, static_cast<std::size_t>(std::max(file->rcs.size, 0LL)));
    // Closed whether or not the header could be read.
    _lclose(handle);
}

// Names each user once, in the order of the header's locks, since one user may hold several
// revisions: ann, bob, ann gives ann, bob. StatesOf and StateText count this list, so a repeated
// name would look like another locker.
std::vector<std::string> Lockers(const FileStatus& file) {
    std::vector<std::string> users;
    for (const RcsLock& lock : file.header.locks)
        if (std::find(users.begin(), users.end(), lock.user) == users.end()) users.push_back(lock.user);
    return users;
}

// The lower-case names that two files or more of the listing share: those
// files show as they are on disk.
std::unordered_set<std::string> CaseTwins(const std::vector<DosFileInfo>& listing) {
    // Counts names by their lower-case form: "README" and "Readme" both count for "readme", which
    // reaches 2 and becomes a twin. Directories are left out, so they cannot make a file a twin.
    std::unordered_map<std::string, int> seen;
    seen.reserve(listing.size());
    for (const DosFileInfo& info : listing)
        if (!(info.attributes & DOS_A_SUBDIR)) ++seen[LowerCase(info.name)];
    std::unordered_set<std::string> twins;
    for (const auto& [name, count] : seen)
        if (count > 1) twins.insert(name);
    return twins;
}

bool IsDevice(const FileStatus& file) {
    // The attributes of a side are looked at only when that side exists. One device on either side
    // is enough.
    return (file.hasRcs && (file.rcs.attributes & DOS_A_DEVICE)) || (file.hasWork && (file.work.attributes & DOS_A_DEVICE));
}

}  // namespace

// The index is not checked, so FileState::Count must not be passed.
const char* StateName(FileState state) { return StateNames[static_cast<std::size_t>(state)]; }

// Returns false, with files empty, when the RCS directory is unnamed or cannot be listed. A
// working directory that is unnamed does not count as a failure. The filter given by mode and
// fileSpecs applies only to working files without an RCS file; the RCS files and lock files are
// all reported.
bool ReadProjectStatus(const std::string& rcsDir, const std::string& workDir, unsigned mode,
                       const std::string& fileSpecs, std::vector<FileStatus>* files) {
    files->clear();
    std::vector<DlgDirEntry> rcsEntries;
    if (rcsDir.empty() || !DlgDirEntries(rcsDir, "*.*", DDL_READWRITE, &rcsEntries)) return false;
    const bool beside = SameDirectory(rcsDir, workDir);
    // Beside the working files one listing serves both.
    std::vector<DosFileInfo> workListing;
    if (beside) workListing = InfosOf(rcsEntries);
    else if (!workDir.empty()) DosReadDirectory(workDir, &workListing);
    // Receives a copy of the whole listing, made before the lock files are taken out and the loop
    // below moves the entries' contents away.
    RcsFiles rcsFiles(rcsDir, workDir, InfosOf(rcsEntries));
    DosDirectoryFiles workFiles(workDir, std::move(workListing));

    std::vector<RcsLockFile> lockFiles = TakeRcsLockFiles(&rcsEntries, beside);
    ArrangeRcsListing(&rcsEntries, beside);
    files->reserve(rcsEntries.size());
    for (DlgDirEntry& entry : rcsEntries) {
        FileStatus& file = files->emplace_back();
        file.item = std::move(entry.item);
        file.hasRcs = true;
        file.rcs = std::move(entry.info);
        // Uses file.item because the entry's own item has been moved from; entry.caseTwin is a
        // plain flag and still holds.
        file.hasWork = FindCounterpart(workFiles, file.item, entry.caseTwin, &file.work);
        ReadHeader(rcsFiles, &file);
    }
    // Lock files and new files take their places among the RCS files.
    std::vector<FileStatus> others;
    // Taken once, so that all lock file ages are measured against the same moment.
    const std::time_t now = std::time(nullptr);
    for (RcsLockFile& lock : lockFiles) {
        FileStatus& file = others.emplace_back();
        file.item = lock.entry.info.name;
        file.lockFile = true;
        // The file lies in the RCS directory, hence hasRcs. StatesOf tests lockFile first, so the
        // record is never judged as an RCS file.
        file.hasRcs = true;
        file.rcs = std::move(lock.entry.info);
        file.lockFileAge = LockFileAge(file.rcs.writeTime, now);
    }
    // The working files that have no RCS file, as Check in's New mode
    // offers them (those that are not regular files shown for what they
    // are). A file that has one of its very own name is none of them; the
    // others get their items as the lists give them.
    std::unordered_set<std::string> twins;
    bool twinsKnown = false;
    for (const DosFileInfo& info : workFiles.listed()) {
        DosFileInfo unused;
        // Passes over directories, RCS files that lie among the working files, and files whose
        // exact name is found among the RCS files. The find calls need somewhere to put their
        // result, which is not used here.
        if ((info.attributes & DOS_A_SUBDIR) || (rcsFiles.besideWorkingFiles() && IsSuffixedRcsName(info.name)) ||
            rcsFiles.find(info.name, true, &unused))
            continue;
        // The twins are worked out at the first file that gets this far, so a project without such
        // files never pays for them.
        if (!twinsKnown) {
            twinsKnown = true;
            twins = CaseTwins(workFiles.listed());
        }
        DlgDirEntry entry;
        // A lone "README" is listed as "readme"; with "Readme" beside it, both keep their names as
        // on disk.
        entry.caseTwin = twins.count(LowerCase(info.name)) > 0;
        entry.item = entry.caseTwin ? info.name : LowerCase(info.name);
        entry.info = info;
        // The second search uses the name as it will be shown, which can find an RCS file that the
        // exact name above did not.
        if (rcsFiles.find(entry.item, entry.caseTwin, &unused) || !PassesFileFilter(entry, mode, fileSpecs)) continue;
        FileStatus& file = others.emplace_back();
        file.item = std::move(entry.item);
        file.hasWork = true;
        file.work = std::move(entry.info);
    }
    // The RCS files are already in order, so nothing needs merging.
    if (others.empty()) return true;
    std::sort(others.begin(), others.end(), ListedBefore);
    std::vector<FileStatus> merged;
    merged.reserve(files->size() + others.size());
    // The merge needs both ranges sorted by ListedBefore. Only others is sorted here, so the order
    // that ArrangeRcsListing gives must agree with that function. The records are moved, which
    // leaves files with emptied elements until merged replaces it.
    std::merge(std::make_move_iterator(files->begin()), std::make_move_iterator(files->end()),
               std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()),
               std::back_inserter(merged), ListedBefore);
    *files = std::move(merged);
    return true;
}

// An empty LOGNAME counts as not set. When USER gives nothing either, the result is empty.
std::string LockingUser() {
    bool defined = false;
    std::string user = GetEnvironmentText("LOGNAME", &defined);
    if (user.empty()) user = GetEnvironmentText("USER", &defined);
    return user;
}

// The first three results stand alone. After them the states add up, and the order in which they
// are pushed is the order of the words in StateText.
std::vector<FileState> StatesOf(const FileStatus& file, const std::string& user) {
    if (file.lockFile) return {FileState::LockFile};
    if (IsDevice(file)) return {FileState::NotRegularFile};
    if (!file.hasRcs) return {FileState::New};
    std::vector<FileState> states;
    if (!file.headerRead) {
        states.push_back(FileState::NotRcsFile);
    } else {
        if (!file.hasWork) {
            states.push_back(FileState::Missing);
        } else if (file.work.writeTime > file.rcs.writeTime) {
            // The marks count only while both write times are those they were made for. With marks
            // for work 100 and RCS 90 the file is touched, not changed; saved again at 120 it is
            // changed, although textEqual is still set.
            const bool touched = file.marks.textEqual && file.marks.equalWorkTime == file.work.writeTime &&
                                 file.marks.equalRcsTime == file.rcs.writeTime;
            states.push_back(touched ? FileState::TouchedNotChanged : FileState::Changed);
        } else {
            // Equal write times mean up to date; only an older working file is out of date.
            states.push_back(file.work.writeTime < file.rcs.writeTime ? FileState::OutOfDate : FileState::UpToDate);
        }
        const std::vector<std::string> lockers = Lockers(file);
        const bool yours = std::find(lockers.begin(), lockers.end(), user) != lockers.end();
        if (yours) states.push_back(FileState::LockedByYou);
        // Your own name is discounted: you alone give 1 > 1, no others; you and bob give 2 > 1,
        // both states; bob alone gives 1 > 0, others only.
        if (lockers.size() > (yours ? 1u : 0u)) states.push_back(FileState::LockedByOthers);
        // Concerns strict locking only, where a working file is expected to be read-only until its
        // user holds a lock.
        if (!yours && file.header.strict && file.hasWork && !(file.work.attributes & DOS_A_RDONLY))
            states.push_back(FileState::WritableNotLocked);
        // "b" is the RCS keyword mode for binary files.
        if (file.header.expand == "b") states.push_back(FileState::Binary);
    }
    // Last: its words are the longest.
    if (!file.marks.damage.empty()) states.push_back(FileState::Damaged);
    return states;
}

std::string LockersText(const FileStatus& file) {
    std::string text;
    // Gives "ann, bob", or nothing when there are no locks.
    for (const std::string& user : Lockers(file)) text += (text.empty() ? "" : ", ") + user;
    return text;
}

std::string StateText(const FileStatus& file, const std::string& user) {
    std::string text;
    const std::vector<std::string> lockers = Lockers(file);
    for (FileState state : StatesOf(file, user)) {
        std::string words = StateName(state);
        // With more than one locker StatesOf also gives LockedByOthers, so leaving this state out
        // loses nothing.
        if (state == FileState::LockedByYou && lockers.size() > 1) continue;  // told with the others
        if (state == FileState::LockedByOthers) {
            // Every locker named, "you" among them.
            words = "locked by ";
            // The separator depends on the place: none before the first name, " and " before the
            // last, a comma between. For ann, you and bob this makes "locked by ann, you and bob".
            for (std::size_t i = 0; i < lockers.size(); ++i)
                words += (i == 0 ? "" : i + 1 == lockers.size() ? " and " : ", ") + (lockers[i] == user ? "you" : lockers[i]);
        }
        if (state == FileState::Damaged) words += ": " + file.marks.damage;
        if (state == FileState::LockFile) words += ", " + file.lockFileAge;
        text += (text.empty() ? "" : ", ") + words;
    }
    return text;
}

std::string DamageIn(const std::string& reason, const std::string& rcsName) {
    // "<rcs path>:<line>: <what>", the path ending in the file's name.
    const std::string name = rcsName + ":";
    for (std::size_t at = reason.find(name); at != std::string::npos; at = reason.find(name, at + 1)) {
        // The name must be a whole path component, so "a.c,v" is not taken from within
        // "ba.c,v:12". At the very start of the message it needs nothing before it.
        if (at > 0 && reason[at - 1] != '\\' && reason[at - 1] != '/' && reason[at - 1] != ' ') continue;
        std::size_t pos = at + name.size(), digits = pos;
        while (digits < reason.size() && std::isdigit(static_cast<unsigned char>(reason[digits]))) ++digits;
        // Without a number followed by ": " this is not a place in the file, and the search goes
        // on with the next occurrence.
        if (digits == pos || reason.compare(digits, 2, ": ") != 0) continue;
        std::string what = reason.substr(digits + 2);
        // The next complaint begins after "; " with the tool's name.
        for (std::size_t end = what.find("; "); end != std::string::npos; end = what.find("; ", end + 1)) {
            const std::size_t colon = what.find(": ", end + 2);
            const std::string word = what.substr(end + 2, colon == std::string::npos ? 0 : colon - end - 2);
            // Only a single word before the colon counts as a tool's name. A "; " followed by
            // several words, or by no colon at all, belongs to the complaint and stays in it.
            if (!word.empty() && word.find(' ') == std::string::npos) {
                what.erase(end);
                break;
            }
        }
        return what + " (line " + reason.substr(pos, digits - pos) + ")";
    }
    return "";
}
