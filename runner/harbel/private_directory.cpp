#include "runner/harbel/private_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr const char* Prefix = "harbel.";
constexpr std::size_t RandomPart = 6;  // mkdtemp's XXXXXX
constexpr const char* TakenMarker = "taken";
// A directory made but never marked (its runner died at once, or an older
// runner that did not mark) is left this long to a runner that may still
// be about to mark it.
constexpr time_t UnmarkedGraceSeconds = 60;
// The runner's layout: files and numbered folders, each holding one link.
constexpr int RemovalDepth = 2;

std::string TemporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

bool HasOurName(const char* name) {
    if (std::strncmp(name, Prefix, std::strlen(Prefix)) != 0) return false;
    const char* rest = name + std::strlen(Prefix);
    if (std::strlen(rest) != RandomPart) return false;
    for (const char* c = rest; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))) return false;
    return true;
}

}  // namespace

// Each step relative to a descriptor: a name swapped meanwhile cannot lead
// elsewhere.
void EmptyDirectory(int fd, int depth) {
    int listing = dup(fd);
    if (listing < 0) return;
    DIR* dir = fdopendir(listing);
    if (!dir) {
        close(listing);
        return;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : names) {
        struct stat st;
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(st.st_mode)) {
            unlinkat(fd, name.c_str(), 0);
            continue;
        }
        if (depth <= 1) continue;
        int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        EmptyDirectory(sub, depth - 1);
        close(sub);
        unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
}

bool MakePrivateDirectory(PrivateDirectory* directory, std::string* error) {
    std::string pattern = TemporaryRoot() + "/" + Prefix + std::string(RandomPart, 'X');
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        *error = std::strerror(errno);
        return false;
    }
    directory->path = buffer.data();
    // Not close-on-exec: the tool holds the lock too, for as long as it may
    // still use the links (a runner killed leaves its tool cleaning up).
    directory->fd = open(directory->path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    int marker = -1;
    if (directory->fd >= 0 && flock(directory->fd, LOCK_EX) == 0)
        marker = openat(directory->fd, TakenMarker, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (marker < 0) {
        *error = std::strerror(errno);
        RemovePrivateDirectory(directory);
        return false;
    }
    close(marker);
    return true;
}

void RemovePrivateDirectory(PrivateDirectory* directory) {
    if (directory->fd >= 0) {
        EmptyDirectory(directory->fd, RemovalDepth);
        close(directory->fd);
    }
    if (!directory->path.empty()) rmdir(directory->path.c_str());
    directory->fd = -1;
    directory->path.clear();
}

void RemoveAbandonedPrivateDirectories() {
    int root = open(TemporaryRoot().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return;
    int listing = dup(root);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) close(listing);
        close(root);
        return;
    }
    std::vector<std::string> candidates;
    while (struct dirent* entry = readdir(dir))
        if (HasOurName(entry->d_name)) candidates.push_back(entry->d_name);
    closedir(dir);
    const time_t now = std::time(nullptr);
    for (const std::string& name : candidates) {
        int fd = openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        struct stat marker;
        // A lock that cannot be taken belongs to a runner (or its tool) that
        // still runs.
        bool abandoned = fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 07777) == 0700 &&
                         flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (abandoned) {
            bool marked = fstatat(fd, TakenMarker, &marker, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(marker.st_mode) &&
                          marker.st_uid == geteuid();
            abandoned = marked || now - st.st_mtime > UnmarkedGraceSeconds;
        }
        if (abandoned) {
            EmptyDirectory(fd, RemovalDepth);
            unlinkat(root, name.c_str(), AT_REMOVEDIR);
        }
        close(fd);
    }
    close(root);
}
