// Whether a directory's entries changed since a moment, told by the kernel
// rather than by the directory's time stamp (which a change made within the
// same clock tick leaves as it was). One inotify instance serves the whole
// process; a directory watched by several scans has one watch, counted.
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/kernel/dos_internal.h"

namespace dos {
namespace {

// Changes to the entries, and the directory's own end.
constexpr uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                   IN_MOVE_SELF | IN_ONLYDIR;

// File systems whose every change passes through this kernel, so that a
// watch sees it. A network file system changed by another host does not
// tell this one; there the time stamp alone decides.
bool EveryChangeSeenHere(int dirFd) {
    struct statfs fs;
    if (fstatfs(dirFd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0xF2F52010:  // f2fs
    case 0x4D44:      // vfat, msdos
    case 0x2011BAB0:  // exfat
    case 0x794C7630:  // overlayfs
    case 0xCA451A4E:  // bcachefs
    case 0x2FC12FC1:  // zfs
        return true;
    default:
        return false;
    }
}

struct Watch {
    int users = 0;
    unsigned long long changes = 0;
};

struct Watcher {
    std::mutex mutex;
    int fd = -1;
    bool failed = false;
    std::unordered_map<int, Watch> watches;

    bool ready() {
        if (fd < 0 && !failed) {
            fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            failed = fd < 0;
        }
        return fd >= 0;
    }

    // Takes every event waiting, counting a change for its watch (for every
    // watch when the queue overflowed and events were lost).
    void drain() {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW) {
                    for (auto& [wd, watch] : watches) ++watch.changes;
                } else if (auto it = watches.find(event->wd); it != watches.end()) {
                    ++it->second.changes;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
};

// Never destroyed: scans cached in other statics give their watches back
// while the process ends.
Watcher& TheWatcher() {
    static Watcher* watcher = new Watcher;
    return *watcher;
}

}  // namespace

DirectoryWatch::DirectoryWatch(DirectoryWatch&& other) noexcept : watch_(other.watch_), mark_(other.mark_) {
    other.watch_ = -1;
}

DirectoryWatch& DirectoryWatch::operator=(DirectoryWatch&& other) noexcept {
    if (this != &other) {
        stop();
        watch_ = other.watch_;
        mark_ = other.mark_;
        other.watch_ = -1;
    }
    return *this;
}

DirectoryWatch::~DirectoryWatch() { stop(); }

bool DirectoryWatch::start(int dirFd) {
    stop();
    if (!EveryChangeSeenHere(dirFd)) return false;
    Watcher& w = TheWatcher();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (!w.ready()) return false;
    // Through the descriptor, so that the watch is on the very directory
    // that is read, whatever its path names meanwhile.
    const std::string self = "/proc/self/fd/" + std::to_string(dirFd);
    const int wd = inotify_add_watch(w.fd, self.c_str(), WatchedEvents);
    if (wd < 0) return false;
    w.drain();  // what happened before this moment is no change since it
    Watch& watch = w.watches[wd];
    ++watch.users;
    watch_ = wd;
    mark_ = watch.changes;
    return true;
}

void DirectoryWatch::stop() {
    if (watch_ < 0) return;
    Watcher& w = TheWatcher();
    std::lock_guard<std::mutex> lock(w.mutex);
    auto it = w.watches.find(watch_);
    if (it != w.watches.end() && --it->second.users == 0) {
        inotify_rm_watch(w.fd, watch_);
        w.watches.erase(it);
    }
    watch_ = -1;
}

bool DirectoryWatch::changed() const {
    if (watch_ < 0) return true;
    Watcher& w = TheWatcher();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.drain();
    auto it = w.watches.find(watch_);
    return it == w.watches.end() || it->second.changes != mark_;
}

}  // namespace dos
