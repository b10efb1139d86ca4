// The runs of the program's files in a directory's hidden folder: files set
// aside and given back exactly, files written as the program's own and
// removed only while they are still those files, and temporaries. Everything
// is done relative to open directories with exact names, so no case
// fall-back, no path string and no name length can pick another file.
//
// Layout: <dir>/.quillmark-aside/run.XXXXXX/ holds, per file, a slot ("1",
// "2", ...) and a record beside it:
// - "<slot>.name", a copy set aside: the slot is the file, the record its
//   own name. The record is written before the file moves and removed after
//   it has moved back, so a process killed at any moment leaves either the
//   file in its place or the file with its record.
// - "<slot>.own", a file written into the directory: the record is its name
//   and the slot a second link to it, which tells it by its inode. The
//   record comes first, the file is made and filled as the slot, and only
//   then linked under its name, so it never appears unrecorded or half
//   written.
// - "<slot>.temp", a temporary: the file itself, renamed out to its name
//   when complete (runs of earlier versions kept it as the slot, with an
//   empty record beside it; a recovery removes both forms).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>
#include <utility>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

namespace {

constexpr const char* RecordSuffix = ".name";
constexpr const char* OwnSuffix = ".own";
constexpr const char* TemporarySuffix = ".temp";
constexpr const char* const RecordSuffixes[] = {RecordSuffix, OwnSuffix, TemporarySuffix};
constexpr int KeptNameTries = 100;  // "name.forced" to "name.forced99"

DosFileId IdOf(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// A rename that never replaces; a file system without the flag gets a
// hard link, which cannot replace either.
bool MoveNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to) {
    if (renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) != 0) return false;
    if (unlinkat(fromDir, from.c_str(), 0) != 0) {
        const int saved = errno;
        unlinkat(toDir, to.c_str(), 0);
        errno = saved;
        return false;
    }
    return true;
}

// "name.forced", "name.forced2", ...: visible, and within the host's limit.
std::string KeptName(const std::string& name, int attempt) {
    std::string suffix = ".forced";
    if (attempt > 1) suffix += std::to_string(attempt);
    return name.substr(0, Utf8FitLength(name, NAME_MAX - suffix.size())) + suffix;
}

// Moves the slot back under its name, or beside the file that has the name.
bool MoveBack(int dirFd, int runFd, const std::string& slot, const std::string& name,
              std::string* keptAs) {
    keptAs->clear();
    if (MoveNoReplace(runFd, slot, dirFd, name)) return true;
    for (int attempt = 1; errno == EEXIST && attempt <= KeptNameTries; ++attempt) {
        std::string kept = KeptName(name, attempt);
        if (MoveNoReplace(runFd, slot, dirFd, kept)) {
            *keptAs = kept;
            return true;
        }
    }
    return false;
}

void RemoveRecord(int runFd, const std::string& slot, const char* suffix = RecordSuffix) {
    unlinkat(runFd, (slot + suffix).c_str(), 0);
}

bool SameEntry(int dirA, const std::string& a, int dirB, const std::string& b) {
    struct stat sa, sb;
    return fstatat(dirA, a.c_str(), &sa, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstatat(dirB, b.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(sa.st_mode) &&
           IdOf(sa) == IdOf(sb);
}

// A file the run wrote goes only while its name holds that very file (the
// slot's inode); one the user has put in its place since stays.
void RemoveOwnFile(int dirFd, int runFd, const std::string& slot, const std::string& name) {
    if (SameEntry(runFd, slot, dirFd, name)) unlinkat(dirFd, name.c_str(), 0);
    unlinkat(runFd, slot.c_str(), 0);
    RemoveRecord(runFd, slot, OwnSuffix);
}

bool ValidName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
           name != DosAsideFolder;
}

// A record's name, read without blocking and only from a regular file.
bool ReadRecord(int runFd, const std::string& record, std::string* name) {
    const int fd = openat(runFd, record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    char buffer[NAME_MAX + 1];
    ssize_t n = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = read(fd, buffer, sizeof buffer);
    close(fd);
    if (n <= 0 || n > NAME_MAX) return false;
    name->assign(buffer, static_cast<std::size_t>(n));
    return name->find('/') == std::string::npos && name->find('\0') == std::string::npos &&
           *name != "." && *name != "..";
}

std::vector<std::string> EntryNames(int dirFd) {
    std::vector<std::string> names;
    const int copy = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0) close(copy);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

std::string RandomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += letters[generator() % 36];
    return suffix;
}

// Finishes what one run that is over left; its folder goes when empty.
void RecoverRun(int dirFd, int asideFd, const std::string& runName, std::vector<DosKeptCopy>* kept) {
    const int runFd = openat(asideFd, runName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (runFd < 0) return;
    if (flock(runFd, LOCK_EX | LOCK_NB) != 0) {  // its run goes on
        close(runFd);
        return;
    }
    struct Record {
        std::string slot;
        const char* suffix;
    };
    std::vector<Record> records;
    for (const std::string& entry : EntryNames(runFd)) {
        for (const char* suffix : RecordSuffixes) {
            const std::size_t n = entry.size(), s = std::char_traits<char>::length(suffix);
            if (n > s && entry.compare(n - s, s, suffix) == 0) records.push_back({entry.substr(0, n - s), suffix});
        }
    }
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return a.slot.size() != b.slot.size() ? a.slot.size() < b.slot.size() : a.slot < b.slot;
    });
    for (const Record& record : records) {
        if (record.suffix == TemporarySuffix) {
            unlinkat(runFd, record.slot.c_str(), 0);
            RemoveRecord(runFd, record.slot, TemporarySuffix);
            continue;
        }
        std::string name, keptAs;
        if (!ReadRecord(runFd, record.slot + record.suffix, &name)) continue;
        if (record.suffix == OwnSuffix) {
            RemoveOwnFile(dirFd, runFd, record.slot, name);
            continue;
        }
        struct stat st;
        if (fstatat(runFd, record.slot.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            RemoveRecord(runFd, record.slot);  // killed before the file moved, or after it moved back
            continue;
        }
        if (!MoveBack(dirFd, runFd, record.slot, name, &keptAs)) {
            if (kept) kept->push_back({name, ""});
            continue;
        }
        RemoveRecord(runFd, record.slot);
        if (!keptAs.empty() && kept) kept->push_back({name, keptAs});
    }
    unlinkat(asideFd, runName.c_str(), AT_REMOVEDIR);
    close(runFd);
}

}  // namespace

DosAsideRun::~DosAsideRun() { end(); }

DosAsideRun::DosAsideRun(DosAsideRun&& other) noexcept { *this = std::move(other); }

DosAsideRun& DosAsideRun::operator=(DosAsideRun&& other) noexcept {
    if (this == &other) return *this;
    end();
    host_ = std::move(other.host_);
    runName_ = std::move(other.runName_);
    copies_ = std::move(other.copies_);
    own_ = std::move(other.own_);
    slots_ = std::exchange(other.slots_, 0);
    dirFd_ = std::exchange(other.dirFd_, -1);
    asideFd_ = std::exchange(other.asideFd_, -1);
    runFd_ = std::exchange(other.runFd_, -1);
    return *this;
}

bool DosAsideRun::begin(const std::string& dirPath) {
    end();
    return beginIn(OpenDosDirectory(dirPath, &host_));
}

bool DosAsideRun::beginHost(const std::string& hostDir) {
    end();
    host_ = hostDir;
    return beginIn(open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool DosAsideRun::beginIn(int dirFd) {
    dirFd_ = dirFd;
    if (dirFd_ < 0) return false;
    // Another process may remove an empty hidden folder at any moment.
    for (int attempt = 0; attempt < 3 && runFd_ < 0; ++attempt) {
        CloseFd(asideFd_);
        if (mkdirat(dirFd_, DosAsideFolder, 0700) != 0 && errno != EEXIST) break;
        asideFd_ = openat(dirFd_, DosAsideFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (asideFd_ < 0) break;  // not a folder of ours (a file, a link)
        std::string name = "run." + RandomSuffix();
        if (mkdirat(asideFd_, name.c_str(), 0700) != 0) continue;
        runFd_ = openat(asideFd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (runFd_ >= 0 && flock(runFd_, LOCK_EX | LOCK_NB) != 0) CloseFd(runFd_);
        if (runFd_ >= 0) runName_ = name;
    }
    // The runner started during the run holds the lock until its tool has ended.
    if (runFd_ >= 0) LendToPrograms(runFd_, true);
    if (runFd_ < 0) {
        end();
        return false;
    }
    return true;
}

// A slot of the run with its record written; "" when the record cannot be.
std::string DosAsideRun::nextSlot(const char* recordSuffix, const std::string& recordText) {
    if (runFd_ < 0) return "";
    const std::string slot = std::to_string(++slots_);
    const std::string record = slot + recordSuffix;
    IgnoreFileSizeSignal();
    const int fd = openat(runFd_, record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return "";
    const bool written = WriteAll(fd, recordText.data(), recordText.size());
    if (close(fd) != 0 || !written) {
        unlinkat(runFd_, record.c_str(), 0);
        return "";
    }
    return slot;
}

bool DosAsideRun::setAside(const std::string& name, const DosFileId& id) {
    if (runFd_ < 0 || !ValidName(name)) return false;
    struct stat st;
    if (fstatat(dirFd_, name.c_str(), &st, 0) != 0 || S_ISDIR(st.st_mode) || !(IdOf(st) == id))
        return false;
    const std::string slot = nextSlot(RecordSuffix, name);
    if (slot.empty()) return false;
    if (!MoveNoReplace(dirFd_, name, runFd_, slot)) {
        RemoveRecord(runFd_, slot);
        return false;
    }
    ForgetDirectory(host_);
    copies_.push_back({name, slot, id});
    return true;
}

void DosAsideRun::discard(const DosAsideCopy& copy) {
    if (runFd_ < 0) return;
    if (unlinkat(runFd_, copy.slot.c_str(), 0) == 0 || errno == ENOENT) RemoveRecord(runFd_, copy.slot);
}

bool DosAsideRun::giveBack(const DosAsideCopy& copy, std::string* keptAs) {
    std::string kept;
    if (runFd_ < 0 || !MoveBack(dirFd_, runFd_, copy.slot, copy.name, &kept)) return false;
    RemoveRecord(runFd_, copy.slot);
    ForgetDirectory(host_);
    if (keptAs) *keptAs = kept;
    return true;
}

DosOwnWrite DosAsideRun::writeOwn(const std::string& name, const std::string& content) {
    if (runFd_ < 0 || !ValidName(name)) return DosOwnWrite::Unrecorded;
    // The name as DOS finds it: another spelling of it is in the way too.
    if (!FindEntry(host_, name).empty()) return DosOwnWrite::InTheWay;
    const std::string slot = nextSlot(OwnSuffix, name);
    if (slot.empty()) return DosOwnWrite::Unrecorded;
    auto drop = [&](DosOwnWrite result) {
        unlinkat(runFd_, slot.c_str(), 0);
        RemoveRecord(runFd_, slot, OwnSuffix);
        return result;
    };
    const int fd = openat(runFd_, slot.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return drop(DosOwnWrite::Failed);
    struct stat st;
    const bool written = WriteAll(fd, content.data(), content.size()) && fstat(fd, &st) == 0;
    if (close(fd) != 0 || !written) return drop(DosOwnWrite::Failed);
    if (linkat(runFd_, slot.c_str(), dirFd_, name.c_str(), 0) != 0) {
        if (errno == EEXIST) return drop(DosOwnWrite::InTheWay);
        // A file system without hard links keeps no record of this kind.
        const bool noLinks = errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK;
        return drop(noLinks ? DosOwnWrite::Unrecorded : DosOwnWrite::Failed);
    }
    ForgetDirectory(host_);
    own_.push_back({name, slot, IdOf(st)});
    return DosOwnWrite::Written;
}

bool DosAsideRun::adoptOwn(const std::string& name, const DosFileId& id) {
    if (runFd_ < 0 || !ValidName(name)) return false;
    struct stat st;
    if (fstatat(dirFd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || !(IdOf(st) == id))
        return false;
    const std::string slot = nextSlot(OwnSuffix, name);
    if (slot.empty()) return false;
    // The slot, a second link, tells the file by its inode.
    if (linkat(dirFd_, name.c_str(), runFd_, slot.c_str(), 0) != 0 || !SameEntry(runFd_, slot, dirFd_, name)) {
        unlinkat(runFd_, slot.c_str(), 0);
        RemoveRecord(runFd_, slot, OwnSuffix);
        return false;
    }
    own_.push_back({name, slot, id});
    return true;
}

void DosAsideRun::removeOwn() {
    if (runFd_ < 0) return;
    for (const DosAsideCopy& file : own_) RemoveOwnFile(dirFd_, runFd_, file.slot, file.name);
    if (!own_.empty()) ForgetDirectory(host_);
    own_.clear();
}

void DosAsideRun::disownAll() {
    if (runFd_ < 0) return;
    for (const DosAsideCopy& file : own_) {
        unlinkat(runFd_, file.slot.c_str(), 0);
        RemoveRecord(runFd_, file.slot, OwnSuffix);
    }
    own_.clear();
}

// A temporary is its own record: one file to make, and one name to rename.
int DosAsideRun::makeTemporary(std::string* slot) {
    slot->clear();
    if (runFd_ < 0) return -1;
    IgnoreFileSizeSignal();
    const std::string name = std::to_string(++slots_) + TemporarySuffix;
    const int fd = openat(runFd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) *slot = name;
    return fd;
}

int DosAsideRun::runDescriptor() const { return runFd_; }

bool DosAsideRun::placeTemporary(const std::string& slot, const std::string& name, bool replace) {
    if (runFd_ < 0 || !ValidName(name)) return false;
    const bool placed = replace ? renameat(runFd_, slot.c_str(), dirFd_, name.c_str()) == 0
                                : MoveNoReplace(runFd_, slot, dirFd_, name);
    if (!placed) return false;
    ForgetDirectory(host_);
    return true;
}

void DosAsideRun::dropTemporary(const std::string& slot) {
    if (runFd_ < 0 || slot.empty()) return;
    unlinkat(runFd_, slot.c_str(), 0);
}

void DosAsideRun::end() {
    if (runFd_ >= 0) {
        LendToPrograms(runFd_, false);
        unlinkat(asideFd_, runName_.c_str(), AT_REMOVEDIR);
    }
    CloseFd(runFd_);  // releases the lock: the run is over
    if (asideFd_ >= 0) unlinkat(dirFd_, DosAsideFolder, AT_REMOVEDIR);
    CloseFd(asideFd_);
    CloseFd(dirFd_);
    runName_.clear();
    copies_.clear();
    own_.clear();
    slots_ = 0;
}

void DosRecoverAside(const std::string& dirPath, std::vector<DosKeptCopy>* kept) {
    std::string host;
    const int dirFd = OpenDosDirectory(dirPath, &host);
    if (dirFd < 0) return;
    const int asideFd = openat(dirFd, DosAsideFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (asideFd >= 0) {
        for (const std::string& entry : EntryNames(asideFd))
            if (entry.compare(0, 4, "run.") == 0) RecoverRun(dirFd, asideFd, entry, kept);
        unlinkat(dirFd, DosAsideFolder, AT_REMOVEDIR);
        close(asideFd);
        ForgetDirectory(host);
    }
    close(dirFd);
}
