// Files and directories on DOS paths, with DOS's rules: a rename never
// replaces a file, a read-only file is neither written nor deleted (even
// when the host would let this user), times come in two-second steps.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

namespace dos {

// Rounds down on both sides of zero: 7 becomes 6 and -3 becomes -4. Adding 2 before the second
// remainder is needed because -3 % 2 is -1 in C++.
std::time_t EvenSeconds(std::time_t t) { return t - (((t % 2) + 2) % 2); }

// Everything is derived from the host's mode and name; no attribute is stored. A regular file
// therefore always shows the archive bit, and hidden depends only on a leading dot.
unsigned AttributesOf(const std::string& name, const struct stat& st) {
    unsigned attributes = 0;
    if (IsReadOnlyMode(st.st_mode)) attributes |= DOS_A_RDONLY;
    if (!name.empty() && name[0] == '.') attributes |= DOS_A_HIDDEN;
    if (S_ISDIR(st.st_mode)) attributes |= DOS_A_SUBDIR;
    else if (S_ISREG(st.st_mode)) attributes |= DOS_A_ARCH;
    else attributes |= DOS_A_DEVICE;
    return attributes;
}

// The id is the device and inode pair, so two hard links to one file get the same id under
// different names.
void FillInfo(const std::string& name, const struct stat& st, DosFileInfo* info) {
    info->name = name;
    info->attributes = AttributesOf(name, st);
    info->size = S_ISDIR(st.st_mode) ? 0 : static_cast<long long>(st.st_size);
    info->writeTime = EvenSeconds(st.st_mtime);
    info->id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

}  // namespace dos

namespace {

// The host path of an existing entry, "" when there is none.
std::string ExistingHostPath(const std::string& path) { return ResolveDos(path, false); }

// Compares device and inode rather than text, so a directory reached through a symbolic link is
// still recognised. Drives whose directory cannot be resolved are skipped.
bool IsCurrentDirectoryOfSomeDrive(const std::string& host) {
    struct stat target;
    if (stat(host.c_str(), &target) != 0) return false;
    for (int d = 1; d <= 26; ++d) {
        std::string cwd;
        if (!ResolveParts(DriveRoot(d), DriveCwdParts(d), false, nullptr, &cwd)) continue;
        struct stat st;
        if (stat(cwd.c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino)
            return true;
    }
    return false;
}

// Agrees with OpenFlagsOf on which modes can write: "rb" does not, "r+" does.
bool WritesTo(const char* mode) {
    return std::strpbrk(mode, "wa+") != nullptr;
}

// open(2)'s flags for an fopen mode; false for a mode fopen refuses.
bool OpenFlagsOf(const char* mode, int* flags) {
    // "r+" yields O_RDWR without O_CREAT, so the file must exist, while "w+" adds O_CREAT and
    // O_TRUNC. An empty mode string falls to the default case and is refused.
    const bool both = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r': *flags = both ? O_RDWR : O_RDONLY; break;
    case 'w': *flags = (both ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': *flags = (both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return false;
    }
    if (std::strchr(mode, 'x')) *flags |= O_EXCL;
    return true;
}

}  // namespace

int DosMkdir(const std::string& path) {
    // The new name does not exist yet, so ExistingHostPath could not be used here.
    const std::string host = DosToHostPath(path);
    if (host.empty() || mkdir(host.c_str(), 0777) != 0) return -1;
    ForgetDirectory(HostDirName(host));
    return 0;
}

int DosRmdir(const std::string& path) {
    const std::string host = ExistingHostPath(path);
    if (host.empty()) return -1;
    // As on DOS, no drive's current directory (nor a root) can be removed.
    if (IsCurrentDirectoryOfSomeDrive(host)) {
        errno = EBUSY;
        return -1;
    }
    if (rmdir(host.c_str()) != 0) return -1;
    ForgetDirectory(HostDirName(host));
    ForgetDirectory(host);
    return 0;
}

// Works on the entry itself through lstat: a symbolic link is removed as a link, even when it
// leads to a directory or a read-only file.
int DosUnlink(const std::string& path) {
    const std::string host = ExistingHostPath(path);
    struct stat st;
    if (host.empty() || lstat(host.c_str(), &st) != 0) return -1;
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && IsReadOnlyMode(st.st_mode))) {
        errno = EACCES;
        return -1;
    }
    if (unlink(host.c_str()) != 0) return -1;
    ForgetDirectory(HostDirName(host));
    return 0;
}

// With exactName, the last part as written is put under the resolved parent directory, so only
// that part must match the host's spelling. A path with no parts, such as a drive's root, then
// gives false.
bool DosEntryExists(const std::string& path, bool exactName) {
    if (!exactName) return !ExistingHostPath(path).empty();
    ParsedPath parsed;
    const std::string host = DosToHostPath(path);
    if (host.empty() || !ParseDosPath(path, &parsed) || parsed.parts.empty()) return false;
    struct stat st;
    return lstat(JoinHost(HostDirName(host), parsed.parts.back()).c_str(), &st) == 0;
}

int DosRename(const std::string& from, const std::string& to) {
    const std::string source = ExistingHostPath(from);
    if (source.empty()) return -1;
    std::string target = DosToHostPath(to);
    if (target.empty()) return -1;
    struct stat sourceStat, targetStat;
    if (lstat(source.c_str(), &sourceStat) != 0) return -1;
    if (lstat(target.c_str(), &targetStat) == 0) {
        // Renaming "readme.txt" to "README.TXT" can resolve the target to the source itself, which
        // must not count as a collision. The parent directories are compared too, because a hard
        // link elsewhere shares the inode but is another entry.
        const bool sameEntry = sourceStat.st_dev == targetStat.st_dev &&
                               sourceStat.st_ino == targetStat.st_ino &&
                               HostDirName(source) == HostDirName(target);
        if (!sameEntry) {
            errno = EEXIST;
            return -1;
        }
        // A new spelling of the same name: give the entry the case as written.
        ParsedPath parsed;
        if (!ParseDosPath(to, &parsed) || parsed.parts.empty()) return -1;
        target = JoinHost(HostDirName(target), parsed.parts.back());
        if (target == source) return 0;
        // Two hard links in one directory also pass the sameEntry test; here the second name turns
        // out to exist and the rename is refused.
        if (lstat(target.c_str(), &targetStat) == 0) {
            errno = EEXIST;
            return -1;
        }
    }
    // renameat2 refuses atomically when a file appeared in between.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        // Only these two errors mean that the flag or call is unsupported. Others, such as EEXIST,
        // are real refusals and must not reach the fall-back.
        if (errno != EINVAL && errno != ENOSYS) return -1;
        // A file system without the flag: a hard link cannot replace either.
        if (S_ISDIR(sourceStat.st_mode)) {
            // Directories cannot be hard-linked, so they get an explicit existence check. For
            // files, link fails if the target exists, and the source name is removed only once the
            // new one is in place.
            if (lstat(target.c_str(), &targetStat) == 0 || rename(source.c_str(), target.c_str()) != 0)
                return -1;
        } else if (link(source.c_str(), target.c_str()) != 0 || unlink(source.c_str()) != 0) {
            return -1;
        }
    }
    ForgetDirectory(HostDirName(source));
    ForgetDirectory(HostDirName(target));
    return 0;
}

// The bits are those of access: 2 asks for writing, 4 for reading, 6 for both, and 0 tests
// existence alone.
int DosAccess(const std::string& path, int mode) {
    const std::string host = ExistingHostPath(path);
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0) return -1;
    if ((mode & 2) && (IsReadOnlyMode(st.st_mode) || access(host.c_str(), W_OK) != 0)) return -1;
    if ((mode & 4) && access(host.c_str(), R_OK) != 0) return -1;
    return 0;
}

// Anything that is not a directory counts, devices included. A symbolic link is followed, so one
// that leads nowhere counts as absent.
bool DosFileExists(const std::string& path) {
    const std::string host = ExistingHostPath(path);
    struct stat st;
    return !host.empty() && stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DosDirectoryExists(const std::string& path) {
    const std::string host = ExistingHostPath(path);
    struct stat st;
    return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int DosGetFileAttr(const std::string& path, unsigned* attributes) {
    const std::string host = ExistingHostPath(path);
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0) return -1;
    // Uses the host's own name rather than the caller's spelling, since the leading dot decides
    // the hidden attribute.
    if (attributes) *attributes = AttributesOf(HostBaseName(host), st);
    return 0;
}

int DosSetFileAttr(const std::string& path, unsigned attributes) {
    const std::string host = ExistingHostPath(path);
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0) return -1;
    // Mode 0664 becomes 0444 when read-only is set, and 0644 when it is cleared again: the group's
    // permission does not return. Other attribute bits are ignored.
    mode_t mode = st.st_mode & 07777;
    // Read-only takes every write permission away; clearing it gives the
    // owner's back, which is all DOS knows of.
    if (attributes & DOS_A_RDONLY) mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else mode |= S_IWUSR;
    // A request that changes nothing succeeds without chmod, which could fail for a file owned by
    // someone else.
    if (mode == (st.st_mode & 07777)) return 0;
    return chmod(host.c_str(), mode) == 0 ? 0 : -1;
}

int DosStat(const std::string& path, DosFileInfo* info) {
    const std::string host = ExistingHostPath(path);
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0) return -1;
    if (info) FillInfo(HostBaseName(host), st, info);
    return 0;
}

// Leaves the access time alone and stores the seconds as given. The two-second step appears on
// reading, in FillInfo: a stored 7 is reported as 6.
int DosSetWriteTime(const std::string& path, std::time_t writeTime) {
    const std::string host = ExistingHostPath(path);
    if (host.empty()) return -1;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = writeTime;
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, host.c_str(), times, 0) == 0 ? 0 : -1;
}

// Names are ordered by byte value, so "Z" comes before "a". On failure the caller's list is
// untouched, and a null list just tests whether the directory can be read.
bool DosListDirectory(const std::string& dirPath, std::vector<DosFileInfo>* entries) {
    std::vector<DosFileInfo> found;
    if (!DosReadDirectory(dirPath, &found)) return false;
    std::sort(found.begin(), found.end(),
              [](const DosFileInfo& a, const DosFileInfo& b) { return a.name < b.name; });
    if (entries) *entries = std::move(found);
    return true;
}

std::FILE* DosFopen(const std::string& path, const char* mode) {
    int flags = 0;
    if (!mode) return nullptr;
    if (!OpenFlagsOf(mode, &flags)) return nullptr;
    const bool writes = WritesTo(mode);
    // A writing mode may name a file that does not exist yet; a reading mode needs an existing
    // entry.
    const std::string host = writes ? DosToHostPath(path) : ExistingHostPath(path);
    if (host.empty()) return nullptr;
    struct stat st;
    // Must be found out before the open, which may create the file; afterwards a new file could
    // not be told from an old one.
    const bool exists = stat(host.c_str(), &st) == 0;
    // Has to come before the open as well, because O_TRUNC would already have emptied the file.
    if (writes && exists && IsReadOnlyMode(st.st_mode)) {
        errno = EACCES;
        return nullptr;
    }
    const int fd = OpenRegularFile(host, flags);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, mode);
    // fdopen takes over the descriptor only when it succeeds, so a failure leaves it to be closed
    // here.
    if (!file) {
        close(fd);
        return nullptr;
    }
    if (writes && !exists) ForgetDirectory(HostDirName(host));
    return file;
}

int DosCopyFile(const std::string& from, const std::string& to, bool overwrite) {
    const std::string source = ExistingHostPath(from);
    const std::string target = DosToHostPath(to);
    if (source.empty() || target.empty()) return -1;
    struct stat sourceStat, targetStat;
    if (stat(source.c_str(), &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode)) return -1;
    // lstat also sees a symbolic link that leads nowhere. The stat below then fails, and the copy
    // is refused instead of creating a file through the link.
    const bool targetExists = lstat(target.c_str(), &targetStat) == 0;
    if (targetExists) {
        // What the name leads to must be a writable file other than the source.
        const bool leads = stat(target.c_str(), &targetStat) == 0;
        // Comparing device and inode also catches a hard link or symbolic link to the source,
        // where writing the target would overwrite the data being read.
        const bool same = leads && targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino;
        if (!overwrite || !leads || same || !S_ISREG(targetStat.st_mode) || IsReadOnlyMode(targetStat.st_mode)) {
            errno = EEXIST;
            return -1;
        }
    }
    DosCopyBatch batch;
    DosCopyBatch::Directory* sourceDir = batch.directory(HostDirName(source), true);
    DosCopyBatch::Directory* targetDir = batch.directory(HostDirName(target), true);
    if (!batch.addIn(sourceDir, HostBaseName(source), targetDir, HostBaseName(target), targetExists, false))
        return -1;
    // The batch holds this one file, so success means that commit reports as many files as were
    // added.
    return batch.commit() == batch.size() ? 0 : -1;
}
