// Files set aside in a directory's hidden folder and given back exactly.
// Everything is done relative to open directories with exact names, so no
// case fall-back, no path string and no name length can pick another file.
//
// Layout: <dir>/.quillmark-aside/run.XXXXXX/ holds, per copy, the file under
// its slot ("1", "2", ...) and its own name in "<slot>.name". The record is
// written before the file moves and removed after it has moved back, so a
// process killed at any moment leaves either the file in its place or the
// file with its record.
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

void RemoveRecord(int runFd, const std::string& slot) {
    unlinkat(runFd, (slot + RecordSuffix).c_str(), 0);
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

// Gives back what one run that is over left; its folder goes when empty.
void RecoverRun(int dirFd, int asideFd, const std::string& runName, std::vector<DosKeptCopy>* kept) {
    const int runFd = openat(asideFd, runName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (runFd < 0) return;
    if (flock(runFd, LOCK_EX | LOCK_NB) != 0) {  // its run goes on
        close(runFd);
        return;
    }
    std::vector<std::string> slots;
    for (const std::string& entry : EntryNames(runFd)) {
        const std::size_t n = entry.size(), s = std::char_traits<char>::length(RecordSuffix);
        if (n > s && entry.compare(n - s, s, RecordSuffix) == 0) slots.push_back(entry.substr(0, n - s));
    }
    std::sort(slots.begin(), slots.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& slot : slots) {
        std::string name, keptAs;
        struct stat st;
        if (!ReadRecord(runFd, slot + RecordSuffix, &name)) continue;
        if (fstatat(runFd, slot.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            RemoveRecord(runFd, slot);  // killed before the file moved, or after it moved back
            continue;
        }
        if (!MoveBack(dirFd, runFd, slot, name, &keptAs)) {
            if (kept) kept->push_back({name, ""});
            continue;
        }
        RemoveRecord(runFd, slot);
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
    dirFd_ = std::exchange(other.dirFd_, -1);
    asideFd_ = std::exchange(other.asideFd_, -1);
    runFd_ = std::exchange(other.runFd_, -1);
    return *this;
}

bool DosAsideRun::begin(const std::string& dirPath) {
    end();
    dirFd_ = OpenDosDirectory(dirPath, &host_);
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
    if (runFd_ < 0) {
        end();
        return false;
    }
    return true;
}

bool DosAsideRun::setAside(const std::string& name, const DosFileId& id) {
    if (runFd_ < 0 || name.empty() || name.find('/') != std::string::npos || name == DosAsideFolder)
        return false;
    struct stat st;
    if (fstatat(dirFd_, name.c_str(), &st, 0) != 0 || S_ISDIR(st.st_mode) || !(IdOf(st) == id))
        return false;
    const std::string slot = std::to_string(copies_.size() + 1);
    const std::string record = slot + RecordSuffix;
    IgnoreFileSizeSignal();
    const int fd = openat(runFd_, record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, name.data(), name.size());
    if (close(fd) != 0 || !written || !MoveNoReplace(dirFd_, name, runFd_, slot)) {
        unlinkat(runFd_, record.c_str(), 0);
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

void DosAsideRun::end() {
    if (runFd_ >= 0) unlinkat(asideFd_, runName_.c_str(), AT_REMOVEDIR);
    CloseFd(runFd_);  // releases the lock: the run is over
    if (asideFd_ >= 0) unlinkat(dirFd_, DosAsideFolder, AT_REMOVEDIR);
    CloseFd(asideFd_);
    CloseFd(dirFd_);
    runName_.clear();
    copies_.clear();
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
