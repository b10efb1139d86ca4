// Copies made durable as one batch. A copy is written whole into a
// temporary as it is added; the commit then goes in steps, each over the
// whole batch, so that every source and every old target stays until what
// replaces it is on disk:
//   1. the temporaries' data: one syncfs per file system (a batch of
//      copies costs one flush of the journal, not one per file), or an
//      fdatasync of each where a file system gets only a few;
//   2. each temporary renamed onto its name, in the order of the batch;
//   3. each target directory fsync'ed, so that the new names are on disk;
//   4. only then the sources of the moves removed, each only while it is
//      still the very entry that was copied, and their directories synced.
// Killed before step 3 has finished, a process leaves the sources and at
// most some copies in place beside them; its temporaries are removed by
// the next recovery of their runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

void (*DosCopyStepHook)(DosCopyStep step) = nullptr;

namespace {

// Below this many copies on one file system, each is synced alone: a
// syncfs would write out whatever else is waiting there too.
constexpr std::size_t SyncEachBelow = 8;
constexpr std::size_t CopyBufferSize = 65536;

DosFileId IdOf(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

std::string Key(const DosFileId& id) { return std::to_string(id.device) + ":" + std::to_string(id.inode); }

bool ValidName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Copies the open source into the open temporary, with its permissions
// and times.
bool CopyBytes(int in, int out, const struct stat& source) {
    char buffer[CopyBufferSize];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!WriteAll(out, buffer, static_cast<size_t>(n))) return false;
    }
    const timespec times[2] = {source.st_atim, source.st_mtim};
    return fchmod(out, source.st_mode & 07777) == 0 && futimens(out, times) == 0;
}

}  // namespace

struct DosCopyBatch::Directory {
    std::string asked;  // the path it was asked for by
    bool askedHost = false;
    std::string host;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    DosAsideRun run;
    bool runTried = false;
    bool placedInto = false;   // since the last sync of the directory
    bool removedFrom = false;
    ~Directory() {
        if (fd >= 0) close(fd);
    }
};

struct DosCopyBatch::Copy {
    Directory* source = nullptr;
    std::string sourceName;
    DosFileId sourceEntry;  // the entry itself (a link is not what it leads to)
    DosFileId sourceFile;   // the file copied
    Directory* target = nullptr;
    std::string targetName;
    bool replace = false;
    DosFileId oldTarget;
    bool move = false;
    std::string slot;       // the temporary in the target's run, or
    std::string beside;     // one beside the target (a host path) where no run can be had
    bool placed = false;
    bool sourceKept = false;
};

DosCopyBatch::DosCopyBatch() = default;

DosCopyBatch::~DosCopyBatch() { drop(committed_, copies_.size()); }

std::size_t DosCopyBatch::size() const { return copies_.size(); }

bool DosCopyBatch::sourceKept(std::size_t index) const {
    return index < copies_.size() && copies_[index].sourceKept;
}

DosCopyBatch::Directory* DosCopyBatch::directory(const std::string& path, bool host) {
    for (const auto& known : directories_)
        if (known->asked == path && known->askedHost == host) return known.get();
    std::string hostPath = host ? path : ResolveDos(path, false);
    if (hostPath.empty()) return nullptr;
    for (const auto& known : directories_)
        if (known->host == hostPath) return known.get();
    const int fd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0) close(fd);
        return nullptr;
    }
    auto made = std::make_unique<Directory>();
    made->asked = path;
    made->askedHost = host;
    made->host = std::move(hostPath);
    made->fd = fd;
    made->device = st.st_dev;
    made->inode = st.st_ino;
    directories_.push_back(std::move(made));
    return directories_.back().get();
}

bool DosCopyBatch::add(const std::string& sourceDir, const std::string& sourceName,
                       const std::string& targetDir, const std::string& targetName, bool replace,
                       bool move) {
    return addIn(directory(sourceDir, false), sourceName, directory(targetDir, false), targetName,
                 replace, move);
}

bool DosCopyBatch::addIn(Directory* source, const std::string& sourceName, Directory* target,
                         const std::string& targetName, bool replace, bool move) {
    if (!source || !target || !ValidName(sourceName) || !ValidName(targetName) ||
        targetName == DosAsideFolder)
        return false;
    Copy copy;
    copy.source = source;
    copy.sourceName = sourceName;
    copy.target = target;
    copy.targetName = targetName;
    copy.replace = replace;
    copy.move = move;
    struct stat entry, old;
    if (fstatat(source->fd, sourceName.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return false;
    copy.sourceEntry = IdOf(entry);
    const bool targetThere = fstatat(target->fd, targetName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (targetThere != replace || (replace && S_ISDIR(old.st_mode))) return false;
    if (replace) copy.oldTarget = IdOf(old);
    // Opened without blocking and judged before a byte is read: a FIFO or a
    // device put in the file's place is never read.
    const int in = openat(source->fd, sourceName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (in < 0) return false;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return false;
    }
    copy.sourceFile = IdOf(st);
    if (replace && copy.oldTarget == copy.sourceFile) {  // the copy would destroy its source
        close(in);
        return false;
    }
    if (!target->runTried) {
        target->runTried = true;
        target->run.beginHost(target->host);
    }
    int out = target->run.makeTemporary(&copy.slot);
    if (out < 0) {
        copy.beside = JoinHost(target->host, ".qmcopy.XXXXXX");
        out = MakeTemporaryFile(&copy.beside);
        if (out < 0) copy.beside.clear();
    }
    bool ok = out >= 0 && CopyBytes(in, out, st);
    close(in);
    if (out >= 0) ok = close(out) == 0 && ok;
    if (!ok) {
        if (!copy.slot.empty()) target->run.dropTemporary(copy.slot);
        if (!copy.beside.empty()) unlink(copy.beside.c_str());
        return false;
    }
    if (copy.replace) pendingIds_.insert(Key(copy.oldTarget));
    if (copy.move) {
        pendingIds_.insert(Key(copy.sourceEntry));
        pendingIds_.insert(Key(copy.sourceFile));
    }
    pendingNames_.insert(pendingName(*target, targetName));
    copies_.push_back(std::move(copy));
    return true;
}

std::string DosCopyBatch::pendingName(const Directory& dir, const std::string& name) const {
    return std::to_string(dir.device) + ":" + std::to_string(dir.inode) + "/" + ToLowerAscii(name);
}

bool DosCopyBatch::touches(const DosFileId& id) const { return pendingIds_.count(Key(id)) != 0; }

bool DosCopyBatch::takesName(const std::string& targetDir, const std::string& name) {
    if (pendingNames_.empty()) return false;
    const Directory* dir = directory(targetDir, false);
    return dir && pendingNames_.count(pendingName(*dir, name)) != 0;
}

void DosCopyBatch::drop(std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
        Copy& copy = copies_[i];
        if (copy.placed) continue;
        if (!copy.slot.empty()) copy.target->run.dropTemporary(copy.slot);
        if (!copy.beside.empty()) unlink(copy.beside.c_str());
        copy.slot.clear();
        copy.beside.clear();
    }
}

namespace {

// Opens a temporary again to sync it: its data was written through
// another descriptor, and a write-back error not yet seen by anyone is
// reported to this one.
bool SyncTemporary(int dirFd, const std::string& name) {
    const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fdatasync(fd) == 0;
    close(fd);
    return synced;
}

}  // namespace

// Steps 1 to 3 for the copies [first, end); the index of the first that
// is not in place on disk, or end.
std::size_t DosCopyBatch::place(std::size_t first, std::size_t end) {
    std::size_t failed = end;
    // 1. Data on disk, per file system.
    std::vector<dev_t> devices;
    for (std::size_t i = first; i < end; ++i)
        if (std::find(devices.begin(), devices.end(), copies_[i].target->device) == devices.end())
            devices.push_back(copies_[i].target->device);
    for (dev_t device : devices) {
        std::size_t count = 0, firstHere = end;
        int anyFd = -1;
        for (std::size_t i = first; i < end; ++i)
            if (copies_[i].target->device == device) {
                if (count++ == 0) firstHere = i;
                anyFd = copies_[i].target->fd;
            }
        // syncfs reports a write-back error of the file system that came
        // after the descriptor was opened, before the first copy was written.
        bool synced = count >= SyncEachBelow && syncfs(anyFd) == 0;
        if (!synced && (count < SyncEachBelow || errno == ENOSYS)) {
            synced = true;
            for (std::size_t i = first; i < end && synced; ++i) {
                Copy& copy = copies_[i];
                if (copy.target->device != device) continue;
                synced = copy.slot.empty() ? SyncTemporary(AT_FDCWD, copy.beside)
                                           : SyncTemporary(copy.target->run.runDescriptor(), copy.slot);
                if (!synced) firstHere = i;
            }
        }
        if (!synced) failed = std::min(failed, firstHere);
    }
    // 2. Each in place, in order, until the first that cannot be.
    if (DosCopyStepHook) DosCopyStepHook(DosCopyStep::Placing);
    for (std::size_t i = first; i < failed; ++i) {
        Copy& copy = copies_[i];
        Directory* target = copy.target;
        struct stat st;
        const bool there = fstatat(target->fd, copy.targetName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        // An old target is replaced only while it is the entry the user
        // agreed to let go.
        bool placed = there == copy.replace && (!there || IdOf(st) == copy.oldTarget);
        if (placed && !copy.slot.empty()) {
            placed = target->run.placeTemporary(copy.slot, copy.targetName, copy.replace);
        } else if (placed) {
            placed = copy.replace ? renameat(AT_FDCWD, copy.beside.c_str(), target->fd, copy.targetName.c_str()) == 0
                                  : renameat2(AT_FDCWD, copy.beside.c_str(), target->fd, copy.targetName.c_str(),
                                              RENAME_NOREPLACE) == 0 ||
                                        ((errno == EINVAL || errno == ENOSYS) &&
                                         linkat(AT_FDCWD, copy.beside.c_str(), target->fd,
                                                copy.targetName.c_str(), 0) == 0 &&
                                         unlink(copy.beside.c_str()) == 0);
        }
        if (!placed) {
            failed = i;
            break;
        }
        copy.placed = true;
        copy.slot.clear();
        copy.beside.clear();
        target->placedInto = true;
    }
    // 3. The new names on disk.
    for (const auto& dir : directories_) {
        if (!dir->placedInto) continue;
        dir->placedInto = false;
        ForgetDirectory(dir->host);
        if (fsync(dir->fd) == 0) continue;
        for (std::size_t i = first; i < failed; ++i)
            if (copies_[i].target == dir.get()) {
                failed = i;
                break;
            }
    }
    return failed;
}

std::size_t DosCopyBatch::commit() {
    const std::size_t first = committed_, end = copies_.size();
    const std::size_t failed = place(first, end);
    drop(failed, end);
    // 4. The moved sources, only now, and each only while it is the entry
    // that was copied.
    if (DosCopyStepHook && failed > first) DosCopyStepHook(DosCopyStep::Removing);
    for (std::size_t i = first; i < failed; ++i) {
        Copy& copy = copies_[i];
        if (!copy.move) continue;
        struct stat st;
        const bool same = fstatat(copy.source->fd, copy.sourceName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          IdOf(st) == copy.sourceEntry;
        if (same && unlinkat(copy.source->fd, copy.sourceName.c_str(), 0) == 0) {
            copy.source->removedFrom = true;
        } else {
            copy.sourceKept = true;
        }
    }
    for (std::size_t i = failed; i < end; ++i) copies_[i].sourceKept = copies_[i].move;
    for (const auto& dir : directories_) {
        if (!dir->removedFrom) continue;
        dir->removedFrom = false;
        ForgetDirectory(dir->host);
        fsync(dir->fd);
    }
    committed_ = end;
    pendingIds_.clear();
    pendingNames_.clear();
    return failed;
}
