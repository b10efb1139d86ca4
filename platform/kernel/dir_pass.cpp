// Passes over directories: one readdir and one stat per entry, and files of
// a second directory found by name with one stat each, so that a pass over
// thousands of files costs what its stats cost and no path resolution.
// Where each stat is a round trip to a server (a network file system), the
// stats of a pass are made several at a time by a few threads that live
// only within the call; the results are the same, in the same order.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

namespace {

// Enough requests in flight to hide the round trips, few enough not to
// flood a share.
constexpr std::size_t RemoteRequestsInFlight = DosRemoteRequestsInFlight;

// File systems whose metadata requests go to another machine (or another
// process): NFS, SMB and CIFS, FUSE (sshfs and the like), 9p, AFS, Ceph,
// Coda, Lustre, GPFS, GlusterFS's native client is FUSE.
bool IsRemoteFileSystem(int fd) {
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE
    case 0x01021997:  // 9p
    case 0x5346414F:  // AFS
    case 0x6B414653:  // kAFS
    case 0x00C36400:  // Ceph
    case 0x73757245:  // Coda
    case 0x0BD00BD0:  // Lustre
    case 0x47504653:  // GPFS
        return true;
    default:
        return false;
    }
}

// The stats of the names in the open directory: ok[i] tells whether
// fstatat succeeded for names[i], and stats[i] holds its answer. On a
// remote file system several are in flight at once.
void StatNames(int dirFd, const std::vector<std::string>& names, int flags, std::vector<struct stat>* stats,
               std::vector<char>* ok, bool remote) {
    const std::size_t n = names.size();
    stats->assign(n, {});
    ok->assign(n, 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < n; i = next++)
            (*ok)[i] = fstatat(dirFd, names[i].c_str(), &(*stats)[i], flags) == 0;
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = remote ? std::min(RemoteRequestsInFlight, n) : 0;
    for (std::size_t t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer in flight, the same answers
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace

// The directory must exist, as ResolveDos is told not to accept a missing last component. hostPath
// is filled even when the open itself fails. The caller owns the descriptor.
int dos::OpenDosDirectory(const std::string& dirPath, std::string* hostPath) {
    const std::string host = ResolveDos(dirPath, false);
    if (host.empty()) return -1;
    if (hostPath) *hostPath = host;
    return open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool DosReadDirectory(const std::string& dirPath, std::vector<DosFileInfo>* entries) {
    const int dirFd = OpenDosDirectory(dirPath);
    if (dirFd < 0) return false;
    const bool remote = IsRemoteFileSystem(dirFd);
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return false;
    }
    std::vector<DosFileInfo> found;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
        if (remote) {
            names.emplace_back(entry->d_name);
            continue;
        }
        struct stat st;
        if (fstatat(dirFd, entry->d_name, &st, 0) != 0) continue;  // dangling link
        found.emplace_back();
        FillInfo(entry->d_name, st, &found.back());
    }
    if (remote) {
        std::vector<struct stat> stats;
        std::vector<char> ok;
        StatNames(dirFd, names, 0, &stats, &ok, true);
        found.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!ok[i]) continue;
            found.emplace_back();
            FillInfo(names[i], stats[i], &found.back());
        }
    }
    closedir(dir);
    if (entries) *entries = std::move(found);
    return true;
}

int DosStatEntry(const std::string& dirPath, const std::string& name, DosFileInfo* info) {
    // A slash would let the lookup leave the named directory.
    if (name.empty() || name.find('/') != std::string::npos) return -1;
    const int dirFd = OpenDosDirectory(dirPath);
    if (dirFd < 0) return -1;
    struct stat st;
    const int result = fstatat(dirFd, name.c_str(), &st, 0);
    close(dirFd);
    if (result != 0) return -1;
    if (info) FillInfo(name, st, info);
    return 0;
}

DosDirectoryFiles::DosDirectoryFiles(const std::string& dirPath)
    : fd_(OpenDosDirectory(dirPath)), remote_(fd_ >= 0 && IsRemoteFileSystem(fd_)) {}

void DosDirectoryFiles::prefetch(const std::vector<std::string>& names) {
    if (fd_ < 0 || !remote_) return;
    std::vector<std::string> asked;
    asked.reserve(names.size());
    for (const std::string& name : names)
        if (!name.empty() && name.find('/') == std::string::npos) asked.push_back(name);
    std::vector<struct stat> stats;
    std::vector<char> ok;
    StatNames(fd_, asked, 0, &stats, &ok, true);
    for (std::size_t i = 0; i < asked.size(); ++i) prefetched_[asked[i]] = {ok[i] != 0, stats[i]};
}

// The stat of a name: the one prefetched for it (taken once), else a new one.
bool DosDirectoryFiles::statName(const std::string& name, struct stat* st) {
    auto known = prefetched_.find(name);
    if (known == prefetched_.end()) return fstatat(fd_, name.c_str(), st, 0) == 0;
    const bool ok = known->second.first;
    *st = known->second.second;
    prefetched_.erase(known);
    return ok;
}

DosDirectoryFiles::DosDirectoryFiles(const std::string& dirPath, std::vector<DosFileInfo> listed)
    : fd_(OpenDosDirectory(dirPath)), fromListing_(true), listed_(std::move(listed)) {}

DosDirectoryFiles::~DosDirectoryFiles() {
    if (fd_ >= 0) close(fd_);
}

// The directory's names by their lower case, read once: of the files, and
// of every entry.
void DosDirectoryFiles::index() {
    if (indexed_) return;
    indexed_ = true;
    const int copy = dup(fd_);
    DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!dir && copy >= 0) close(copy);
    // A duplicate shares the position: start from the top.
    if (dir) rewinddir(dir);
    while (const dirent* entry = dir ? readdir(dir) : nullptr) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string lower = ToLowerAscii(name);
        auto [any, anyAdded] = entryByLowerName_.emplace(lower, name);
        if (!anyAdded && any->second > name) any->second = name;
        if (name[0] == '.' || entry->d_type == DT_DIR) continue;
        auto [slot, added] = byLowerName_.emplace(lower, name);
        if (!added && slot->second > name) slot->second = name;
    }
    if (dir) closedir(dir);
}

bool DosDirectoryFiles::find(const std::string& name, bool exact, DosFileInfo* info) {
    if (fromListing_) {
        // The same answers from the listing: a file by its name, else the
        // first in byte order of those equal to it without regard to case
        // (directories are neither found nor indexed, as on disk). The
        // names are indexed at the first look, the other cases at the
        // first name not found.
        if (!namesIndexed_) {
            namesIndexed_ = true;
            byName_.reserve(listed_.size());
            for (std::size_t i = 0; i < listed_.size(); ++i)
                if (!(listed_[i].attributes & DOS_A_SUBDIR)) byName_.emplace(listed_[i].name, i);
        }
        auto found = byName_.find(name);
        if (found == byName_.end()) {
            if (exact) return false;
            if (!indexed_) {
                indexed_ = true;
                for (const auto& [entryName, index] : byName_) {
                    auto [slot, added] = byLowerName_.emplace(ToLowerAscii(std::string(entryName)), std::string(entryName));
                    if (!added && slot->second > entryName) slot->second = std::string(entryName);
                }
            }
            auto lower = byLowerName_.find(ToLowerAscii(name));
            if (lower == byLowerName_.end()) return false;
            found = byName_.find(lower->second);
        }
        *info = listed_[found->second];
        return true;
    }
    if (fd_ < 0 || name.empty() || name.find('/') != std::string::npos) return false;
    struct stat st;
    if (statName(name, &st) && !S_ISDIR(st.st_mode)) {
        FillInfo(name, st, info);
        return true;
    }
    return !exact && findOtherCase(name, info);
}

bool DosDirectoryFiles::findOtherCase(const std::string& name, DosFileInfo* info) {
    if (fd_ < 0 || name.empty() || name.find('/') != std::string::npos) return false;
    index();
    auto found = byLowerName_.find(ToLowerAscii(name));
    if (found == byLowerName_.end() || found->second == name) return false;
    struct stat st;
    if (fstatat(fd_, found->second.c_str(), &st, 0) != 0 || S_ISDIR(st.st_mode)) return false;
    FillInfo(found->second, st, info);
    return true;
}

bool DosDirectoryFiles::findEntry(const std::string& name, bool exact, DosFileInfo* info) {
    if (fd_ < 0 || name.empty() || name.find('/') != std::string::npos) return false;
    struct stat st;
    if (fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // A DOS path takes an entry spelled exactly, even a dangling link,
        // which then names nothing.
        if (fstatat(fd_, name.c_str(), &st, 0) != 0) return false;
        FillInfo(name, st, info);
        return true;
    }
    if (exact) return false;
    index();
    auto found = entryByLowerName_.find(ToLowerAscii(name));
    if (found == entryByLowerName_.end() || found->second == name) return false;
    if (fstatat(fd_, found->second.c_str(), &st, 0) != 0) return false;
    FillInfo(found->second, st, info);
    return true;
}
