// DOS names onto host names: exact first, else without regard to case. The
// fall-back reads a directory once and keeps what it read; the scan is
// trusted while the directory's identity and modification time stay the
// same. A scan taken so soon after a change that a further change could keep
// the time stamp is racy: its hits are confirmed by one lstat and a miss
// reads the directory again. A directory where that happens (one that keeps
// changing) is from then on watched by the kernel while its scans are racy,
// and a racy scan whose watch saw no change still answers. So a rename made
// within the file system's time granularity is never answered from a stale
// scan, and misses cost one scan per change of the directory.
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

namespace dos {
namespace {

struct DirectoryScan {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    // The directory changed so close to the scan that a later change could
    // keep the same time stamp.
    bool racy = true;
    // A racy scan had to be read again: later racy scans are watched.
    bool watchWanted = false;
    // The kernel's word on changes since the scan began, while racy.
    DirectoryWatch watch;
    std::unordered_map<std::string, std::string> byLowerName;
};

constexpr size_t MaxCachedDirectories = 512;

std::mutex cacheMutex;
std::unordered_map<std::string, DirectoryScan> cache;
unsigned long long scanCount = 0;

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

timespec Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// Whether a change after the scan could still carry the time stamp the scan
// saw. A stamp with a fraction of a second comes from a fine clock (the
// kernel's coarse clock, whose tick is a few milliseconds), so that window
// soon closes; a whole second may come from a file system that counts in
// seconds or in two.
bool MayChangeUnseen(const timespec& modified, const timespec& scanned) {
    const long long nanosecondsSince = (static_cast<long long>(scanned.tv_sec) - modified.tv_sec) * 1000000000LL +
                                       (scanned.tv_nsec - modified.tv_nsec);
    if (modified.tv_nsec != 0) return nanosecondsSince < 100000000LL;
    return modified.tv_sec + 2 >= scanned.tv_sec;
}

bool Scan(const std::string& hostDir, DirectoryScan* scan) {
    const timespec now = Now();
    const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat dirStat;
    DIR* dir = fstat(fd, &dirStat) == 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        close(fd);
        return false;
    }
    scan->device = dirStat.st_dev;
    scan->inode = dirStat.st_ino;
    scan->modified = dirStat.st_mtim;
    scan->racy = MayChangeUnseen(dirStat.st_mtim, now);
    // Watched from before the first entry is read, so that no change made
    // while reading or after it goes unseen.
    if (scan->racy && scan->watchWanted) scan->watch.start(fd);
    else scan->watch.stop();
    ++scanCount;
    scan->byLowerName.clear();
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Of several names that differ only in case, the first in byte order
        // answers, whatever order the directory lists them in.
        auto [it, added] = scan->byLowerName.emplace(ToLowerAscii(name), name);
        if (!added && name < it->second) it->second = name;
    }
    closedir(dir);
    return true;
}

// Whether a racy scan still shows the directory as it is. Once the stamp is
// old enough for any later change to move it, a scan the watch saw no change
// in is as good as one taken then, and the watch can go.
bool StillCurrent(DirectoryScan* scan) {
    if (!scan->racy) return true;
    const bool settled = !MayChangeUnseen(scan->modified, Now());
    if (scan->watch.changed()) return false;
    if (settled) {
        scan->racy = false;
        scan->watch.stop();
    }
    return true;
}

bool EntryExists(const std::string& hostDir, const std::string& name, mode_t* mode) {
    struct stat st;
    if (lstat(JoinHost(hostDir, name).c_str(), &st) != 0) return false;
    if (mode) *mode = st.st_mode;
    return true;
}

}  // namespace

std::string FindEntry(const std::string& hostDir, const std::string& name, mode_t* mode) {
    if (mode) *mode = 0;
    if (EntryExists(hostDir, name, mode)) return name;
    struct stat dirStat;
    if (stat(hostDir.c_str(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode)) return "";
    const std::string lower = ToLowerAscii(name);
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto it = cache.find(hostDir);
    bool fresh = false;
    if (it == cache.end() || it->second.device != dirStat.st_dev ||
        it->second.inode != dirStat.st_ino || !SameTime(it->second.modified, dirStat.st_mtim)) {
        if (it == cache.end()) {
            if (cache.size() >= MaxCachedDirectories) cache.clear();
            it = cache.emplace(hostDir, DirectoryScan{}).first;
        }
        if (!Scan(hostDir, &it->second)) {
            cache.erase(it);
            return "";
        }
        fresh = true;
    }
    for (;;) {
        const bool current = StillCurrent(&it->second);
        auto hit = it->second.byLowerName.find(lower);
        // A hit of a scan that a change could have outdated is confirmed.
        if (hit != it->second.byLowerName.end() &&
            ((current && !mode) || EntryExists(hostDir, hit->second, mode)))
            return hit->second;
        if (fresh || (hit == it->second.byLowerName.end() && current)) return "";
        it->second.watchWanted = true;
        if (!Scan(hostDir, &it->second)) {
            cache.erase(it);
            return "";
        }
        fresh = true;
    }
}

void ForgetDirectory(const std::string& hostDir) {
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto it = cache.find(hostDir);
    if (it == cache.end()) return;
    // Read again at the next look-up; whether to watch it is remembered.
    it->second.device = 0;  // no directory has inode 0
    it->second.inode = 0;
    it->second.watch.stop();
    it->second.byLowerName.clear();
}

bool ResolveParts(const std::string& hostRoot, const std::vector<std::string>& parts,
                  bool lastMayBeMissing, std::vector<std::string>* resolved, std::string* hostPath) {
    if (hostRoot.empty()) return false;
    std::string host = hostRoot;
    std::vector<std::string> names;
    names.reserve(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        mode_t mode = 0;
        std::string entry = FindEntry(host, parts[i], last ? nullptr : &mode);
        if (entry.empty()) {
            if (!last || !lastMayBeMissing) return false;
            // Only a name in an existing directory can be created.
            struct stat st;
            if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
            entry = parts[i];
        } else if (!last && !S_ISDIR(mode)) {
            struct stat st;  // a link to a directory will do
            if (!S_ISLNK(mode) || stat(JoinHost(host, entry).c_str(), &st) != 0 ||
                !S_ISDIR(st.st_mode))
                return false;
        }
        host = JoinHost(host, entry);
        names.push_back(entry);
    }
    if (resolved) *resolved = std::move(names);
    if (hostPath) *hostPath = host;
    return true;
}

std::string ResolveDos(const std::string& dosPath, bool lastMayBeMissing) {
    ParsedPath parsed;
    if (!ParseDosPath(dosPath, &parsed)) return "";
    std::string host;
    if (!ResolveParts(DriveRoot(parsed.drive), parsed.parts, lastMayBeMissing, nullptr, &host))
        return "";
    return host;
}

}  // namespace dos

std::string DosToHostPath(const std::string& dosPath) { return dos::ResolveDos(dosPath, true); }

std::string DosNameInHostDirectory(const std::string& hostDir, const std::string& name) {
    std::string entry = dos::FindEntry(hostDir, name, nullptr);
    if (!entry.empty()) return entry;
    struct stat st;
    return stat(hostDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? name : "";
}

void DosFlushDirectoryCache() {
    std::lock_guard<std::mutex> lock(dos::cacheMutex);
    dos::cache.clear();
}

unsigned long long DosDirectoryScanCount() {
    std::lock_guard<std::mutex> lock(dos::cacheMutex);
    return dos::scanCount;
}
