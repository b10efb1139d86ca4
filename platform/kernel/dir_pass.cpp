// Passes over directories: one readdir and one stat per entry, and files of
// a second directory found by name with one stat each, so that a pass over
// thousands of files costs what its stats cost and no path resolution.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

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
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return false;
    }
    // Collected apart, so the caller's vector stays untouched when the directory cannot be opened.
    std::vector<DosFileInfo> found;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
        struct stat st;
        if (fstatat(dirFd, entry->d_name, &st, 0) != 0) continue;  // dangling link
        found.emplace_back();
        FillInfo(entry->d_name, st, &found.back());
    }
    // Closes dirFd too: fdopendir took it over, so a close of its own here would be a second one.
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

DosDirectoryFiles::DosDirectoryFiles(const std::string& dirPath) : fd_(OpenDosDirectory(dirPath)) {}

DosDirectoryFiles::~DosDirectoryFiles() {
    if (fd_ >= 0) close(fd_);
}

// The name as written costs one stat. Only when that fails and exact is false does the lookup turn
// to an index of lower-case names, built once per object.
bool DosDirectoryFiles::find(const std::string& name, bool exact, DosFileInfo* info) {
    if (fd_ < 0 || name.empty() || name.find('/') != std::string::npos) return false;
    struct stat st;
    if (fstatat(fd_, name.c_str(), &st, 0) == 0 && !S_ISDIR(st.st_mode)) {
        FillInfo(name, st, info);
        return true;
    }
    if (exact) return false;
    if (!indexed_) {
        // Set before the scan, so a failed one is not repeated. The index is a snapshot: a file
        // added later is found only by its exact name.
        indexed_ = true;
        // closedir closes the descriptor it was given, and fd_ must outlive it for later stats.
        const int copy = dup(fd_);
        DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
        if (!dir && copy >= 0) close(copy);
        // A duplicate shares the position: start from the top.
        if (dir) rewinddir(dir);
        while (const dirent* entry = dir ? readdir(dir) : nullptr) {
            if (entry->d_name[0] == '.' || entry->d_type == DT_DIR) continue;
            auto [slot, added] = byLowerName_.emplace(ToLowerAscii(entry->d_name), entry->d_name);
            // Of names that differ only in case the first in byte order wins, whatever order
            // readdir gives: README before Readme.
            if (!added && slot->second > entry->d_name) slot->second = entry->d_name;
        }
        if (dir) closedir(dir);
    }
    auto found = byLowerName_.find(ToLowerAscii(name));
    // The same spelling has already failed the stat above.
    if (found == byLowerName_.end() || found->second == name) return false;
    // Checked here as well, since d_type may be unknown or a link to a directory.
    if (fstatat(fd_, found->second.c_str(), &st, 0) != 0 || S_ISDIR(st.st_mode)) return false;
    FillInfo(found->second, st, info);
    return true;
}
