// Waking the message loop when a file is removed: inotify on the file's
// directory, read through a socket notifier in Qt's event loop, with a
// short timer as a fallback for what no notification reports (a runner
// that died, a file system without inotify).
#include <sys/inotify.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include "platform/kernel.h"
#include "platform/user.h"

namespace {

constexpr int FallbackWakeMilliseconds = 50;

struct RemovalWatch {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer* timer = nullptr;
};
RemovalWatch watch;

std::string HostDirectoryOf(const std::string& dosPath) {
    std::string host = DosToHostPath(dosPath);
    std::size_t slash = host.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : host.substr(0, slash);
}

}  // namespace

void WatchForRemoval(const std::string& dosPath) {
    StopWatchingForRemoval();
    std::string directory = HostDirectoryOf(dosPath);
    if (!directory.empty()) {
        watch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch.fd >= 0 &&
            inotify_add_watch(watch.fd, directory.c_str(),
                              IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
            close(watch.fd);
            watch.fd = -1;
        }
    }
    if (watch.fd >= 0) {
        watch.notifier = new QSocketNotifier(watch.fd, QSocketNotifier::Read);
        QObject::connect(watch.notifier, &QSocketNotifier::activated, [] {
            char events[4096];
            while (read(watch.fd, events, sizeof events) > 0) {
            }
            WakeMessageLoop();
        });
    }
    watch.timer = new QTimer;
    watch.timer->setInterval(FallbackWakeMilliseconds);
    QObject::connect(watch.timer, &QTimer::timeout, [] { WakeMessageLoop(); });
    watch.timer->start();
}

void StopWatchingForRemoval() {
    delete watch.notifier;
    watch.notifier = nullptr;
    delete watch.timer;
    watch.timer = nullptr;
    if (watch.fd >= 0) close(watch.fd);
    watch.fd = -1;
}
