/*
 * Makes a directory with mkdtemp next to the target, holds it through an open, flocked descriptor
 * together with its device and inode, and finally renames it to the target. make() must come
 * first; a successful place() or a remove() then ends the hold. A descriptor of -1 means nothing
 * is held, which turns the destructor's remove() into a no-op. The sweep for leftovers shares only
 * the name pattern and the lock with the class: a lock it can take tells it that no process holds
 * the directory any more.
 */
#include "runner/export/workshop.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "runner/harbel/private_directory.h"

namespace {

constexpr const char* Infix = ".export-";
constexpr std::size_t RandomPart = 6;  // mkdtemp's XXXXXX
// A workshop whose lock is free was left by an exporter that is gone; one
// made this lately may still be about to be locked.
constexpr time_t GraceSeconds = 60;
// Deeper than any repository's folders (.git/objects/xx).
constexpr int MaxDepth = 64;

// "repo" gives ".", "/repo" gives "/" and "/a/repo" gives "/a".
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path comes back.
std::string BaseOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string Prefix(const std::string& hostTarget) { return "." + BaseOf(hostTarget) + Infix; }

// A directory that cannot be opened counts as not empty, so TargetProblem refuses it.
bool Empty(const std::string& directory) {
    DIR* dir = opendir(directory.c_str());
    if (!dir) return false;
    bool empty = true;
    while (struct dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) empty = false;
    closedir(dir);
    return empty;
}

// The mask can only be read by setting it, hence the second call that puts it back. A mask of 022
// gives 0755.
mode_t NewDirectoryMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0777 & ~mask;
}

}  // namespace

std::string TargetProblem(const std::string& hostTarget) {
    struct stat st;
    const std::string parent = DirectoryOf(hostTarget);
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "the directory it would lie in does not exist";
    // lstat, so that a link is seen as itself, even a dangling one. ENOENT is the good case: the
    // name is free.
    if (lstat(hostTarget.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
    if (S_ISLNK(st.st_mode)) return "it is a link; the repository must be made in a new or empty directory";
    if (!S_ISDIR(st.st_mode)) return "it is a file, not a directory";
    if (!Empty(hostTarget)) return "the directory is not empty";
    return "";
}

void EmptyTree(int fd) { EmptyDirectory(fd, MaxDepth); }

Workshop::~Workshop() { remove(); }

bool Workshop::make(const std::string& hostTarget, std::string* error) {
    target_ = hostTarget;
    std::string pattern = DirectoryOf(hostTarget) + "/" + Prefix(hostTarget) + std::string(RandomPart, 'X');
    // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        *error = std::string("cannot make a directory beside it: ") + std::strerror(errno);
        return false;
    }
    path_ = buffer.data();
    // Not close-on-exec: the children that write into it hold the lock too.
    fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    struct stat st;
    if (fd_ < 0 || flock(fd_, LOCK_EX) != 0 || fstat(fd_, &st) != 0) {
        *error = std::string("cannot use the directory made beside it: ") + std::strerror(errno);
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        // Nothing has been put into it yet, so a plain rmdir is enough.
        rmdir(path_.c_str());
        path_.clear();
        return false;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return true;
}

bool Workshop::place(std::string* error) {
    struct stat st;
    // The name must still lead to the very directory that make() opened, or the rename would move
    // something else into place.
    if (fd_ < 0 || lstat(path_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_) {
        *error = "the directory it was built in is gone";
        return false;
    }
    // Done before the rename, so the target never shows up with mkdtemp's 0700.
    if (fchmod(fd_, NewDirectoryMode()) != 0) {
        *error = std::string("cannot set its permissions: ") + std::strerror(errno);
        return false;
    }
    // An empty directory at the target is replaced whole; anything else
    // put there since it was checked makes the rename fail.
    const std::string problem = TargetProblem(target_);
    if (!problem.empty()) {
        *error = problem;
        return false;
    }
    if (rename(path_.c_str(), target_.c_str()) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    // From here on the directory is the finished repository: with the descriptor and path
    // forgotten, the destructor leaves it alone.
    close(fd_);
    fd_ = -1;
    path_.clear();
    return true;
}

void Workshop::remove() {
    if (fd_ < 0) return;
    // The contents go through the descriptor, whatever the name holds by now; only the rmdir below
    // depends on the name.
    EmptyTree(fd_);
    struct stat st;
    if (lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) rmdir(path_.c_str());
    close(fd_);
    fd_ = -1;
    path_.clear();
}

void RemoveAbandonedWorkshops(const std::string& hostTarget) {
    const std::string parent = DirectoryOf(hostTarget);
    const std::string prefix = Prefix(hostTarget);
    const int root = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return;
    // Names are gathered first, so that nothing is removed while readdir is still walking the
    // parent.
    std::vector<std::string> candidates;
    if (DIR* dir = opendir(parent.c_str())) {
        while (struct dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // For the target "repo" the prefix ".repo.export-" has 13 characters, so only names of
            // exactly 19 match.
            if (name.size() == prefix.size() + RandomPart && name.compare(0, prefix.size(), prefix) == 0)
                candidates.push_back(name);
        }
        closedir(dir);
    }
    const time_t now = std::time(nullptr);
    for (const std::string& name : candidates) {
        const int fd = openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        // The lock is tried last and without waiting: a directory still in use is skipped, not
        // waited for.
        if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 07777) == 0700 &&
            now - st.st_mtime > GraceSeconds && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            EmptyTree(fd);
            struct stat again;
            if (fstatat(root, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 && again.st_ino == st.st_ino &&
                again.st_dev == st.st_dev)
                unlinkat(root, name.c_str(), AT_REMOVEDIR);
        }
        close(fd);
    }
    close(root);
}
