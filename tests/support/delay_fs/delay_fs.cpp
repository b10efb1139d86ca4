// A file system of the tests' own that stands for a network share: a
// read-only pass-through of a directory that answers every metadata
// request (lookup and getattr, opendir and readdir, open, statfs) only
// after a fixed delay, as a server a round trip away would, and several
// at once. It counts the requests and the most it had in flight; the
// hidden file ".delayfs" reads "requests N most M" (without a delay).
//
//   qm_delay_fs SOURCE MOUNTPOINT DELAY_MICROSECONDS [HOLD]
//
// HOLD: once a stat of ".delayfs-hold" has armed it, the next lookups of
// names wait (up to ten seconds) until that many are in flight together,
// so that a test can tell that a pass keeps them in flight without
// measuring any time. (The kernel sends the first lookup of each name in a
// directory of this file system one at a time; later ones, which
// revalidate what it looked up, go side by side, as on a network share.)
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::string source;
std::chrono::microseconds delay{0};
int hold = 0;

std::mutex mutex;
std::condition_variable released;
bool holding = false;
long long requests = 0;
int inFlight = 0, most = 0;

constexpr const char* StatsName = "/.delayfs";
constexpr const char* HoldName = "/.delayfs-hold";

// One metadata request: counted, held while the test asks (lookups of
// names only), then delayed.
class Request {
public:
    explicit Request(bool mayHold = false) {
        std::unique_lock<std::mutex> lock(mutex);
        ++requests;
        most = std::max(most, ++inFlight);
        if (holding && mayHold) {
            if (inFlight >= hold) {
                holding = false;
                released.notify_all();
            } else if (!released.wait_for(lock, std::chrono::seconds(10), [] { return !holding; })) {
                holding = false;  // never that many: the rest go on at once
                released.notify_all();
            }
        }
        lock.unlock();
        std::this_thread::sleep_for(delay);
    }
    ~Request() {
        std::lock_guard<std::mutex> lock(mutex);
        --inFlight;
    }
};

std::string Host(const char* path) { return source + path; }

std::string StatsText() {
    std::lock_guard<std::mutex> lock(mutex);
    return "requests " + std::to_string(requests) + " most " + std::to_string(most) + "\n";
}

void* Init(fuse_conn_info* connection, fuse_config* config) {
    // Lookups in one directory answered side by side, as a server does.
    if (connection->capable & FUSE_CAP_PARALLEL_DIROPS) connection->want |= FUSE_CAP_PARALLEL_DIROPS;
    // Every request reaches the server: nothing of the answers is kept.
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    // A lookup's attributes serve the stat that asked for it.
    config->attr_timeout = 1;
    config->use_ino = 1;
    return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
    if (std::strcmp(path, HoldName) == 0) {
        std::lock_guard<std::mutex> lock(mutex);
        holding = hold > 0;
        return -ENOENT;
    }
    if (std::strcmp(path, StatsName) == 0) {
        std::memset(st, 0, sizeof *st);
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = 64;
        return 0;
    }
    Request request(std::strcmp(path, "/") != 0);
    return lstat(Host(path).c_str(), st) == 0 ? 0 : -errno;
}

int ReadLink(const char* path, char* buffer, size_t size) {
    Request request;
    const ssize_t n = readlink(Host(path).c_str(), buffer, size - 1);
    if (n < 0) return -errno;
    buffer[n] = '\0';
    return 0;
}

int OpenDir(const char* path, fuse_file_info* info) {
    Request request;
    DIR* dir = opendir(Host(path).c_str());
    if (!dir) return -errno;
    info->fh = reinterpret_cast<uint64_t>(dir);
    return 0;
}

int ReadDir(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* info, fuse_readdir_flags) {
    Request request;
    DIR* dir = reinterpret_cast<DIR*>(info->fh);
    rewinddir(dir);
    while (const dirent* entry = readdir(dir))
        if (fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
    return 0;
}

int ReleaseDir(const char*, fuse_file_info* info) {
    closedir(reinterpret_cast<DIR*>(info->fh));
    return 0;
}

int Open(const char* path, fuse_file_info* info) {
    if (std::strcmp(path, StatsName) == 0) {
        info->direct_io = 1;
        info->fh = static_cast<uint64_t>(-1);
        return 0;
    }
    if ((info->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    Request request;
    const int fd = open(Host(path).c_str(), info->flags);
    if (fd < 0) return -errno;
    info->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    if (std::strcmp(path, StatsName) == 0) {
        const std::string text = StatsText();
        if (offset >= static_cast<off_t>(text.size())) return 0;
        const size_t n = std::min(size, text.size() - static_cast<size_t>(offset));
        std::memcpy(buffer, text.data() + offset, n);
        return static_cast<int>(n);
    }
    const ssize_t n = pread(static_cast<int>(info->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int Release(const char*, fuse_file_info* info) {
    if (info->fh != static_cast<uint64_t>(-1)) close(static_cast<int>(info->fh));
    return 0;
}

int StatFs(const char* path, struct statvfs* st) {
    Request request;
    return statvfs(Host(path).c_str(), st) == 0 ? 0 : -errno;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT DELAY_MICROSECONDS [HOLD]\n", argv[0]);
        return 2;
    }
    source = argv[1];
    delay = std::chrono::microseconds(std::atoll(argv[3]));
    hold = argc > 4 ? std::atoi(argv[4]) : 0;
    fuse_operations operations{};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.readlink = ReadLink;
    operations.opendir = OpenDir;
    operations.readdir = ReadDir;
    operations.releasedir = ReleaseDir;
    operations.open = Open;
    operations.read = Read;
    operations.release = Release;
    operations.statfs = StatFs;
    // Foreground, many workers, and read-only: the share of a test.
    char foreground[] = "-f", options[] = "-o", values[] = "ro,fsname=qm_delay_fs";
    char* args[] = {argv[0], argv[2], foreground, options, values, nullptr};
    return fuse_main(5, args, &operations, nullptr);
}
