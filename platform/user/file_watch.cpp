// Waking the message loop from outside Qt: a file removed (inotify on the
// file's directory), a program that WinExec started ending (which is reaped
// at once), and a short timer as a fallback for what no notification
// reports (a file system without inotify). The inotify instance lives as
// long as the program: a watch is added and removed per wait, since
// closing an instance can block for milliseconds.
#include <sys/inotify.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/user/message_loop.h"

namespace {

constexpr int FallbackWakeMilliseconds = 50;

struct RemovalWatch {
    int fd = -1;  // the inotify instance, once made
    int watch = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer* timer = nullptr;
};
RemovalWatch removal;

std::string HostDirectoryOf(const std::string& dosPath) {
    std::string host = DosToHostPath(dosPath);
    std::size_t slash = host.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : host.substr(0, slash);
}

void EnsureInstance() {
    if (removal.timer) return;
    removal.timer = new QTimer;
    removal.timer->setInterval(FallbackWakeMilliseconds);
    QObject::connect(removal.timer, &QTimer::timeout, [] { WakeMessageLoop(); });
    removal.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (removal.fd < 0) return;
    removal.notifier = new QSocketNotifier(removal.fd, QSocketNotifier::Read);
    QObject::connect(removal.notifier, &QSocketNotifier::activated, [] {
        char events[4096];
        while (read(removal.fd, events, sizeof events) > 0) {
        }
        WakeMessageLoop();
    });
}

}  // namespace

void WatchForRemoval(const std::string& dosPath) {
    StopWatchingForRemoval();
    EnsureInstance();
    std::string directory = HostDirectoryOf(dosPath);
    if (removal.fd >= 0 && !directory.empty())
        removal.watch = inotify_add_watch(removal.fd, directory.c_str(),
                                          IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF);
    removal.timer->start();
}

void StopWatchingForRemoval() {
    if (removal.watch >= 0) inotify_rm_watch(removal.fd, removal.watch);
    removal.watch = -1;
    if (removal.timer) removal.timer->stop();
}

namespace user {

void WatchProgramEnds() {
    static QSocketNotifier* ends = nullptr;
    const int fd = ProgramEndsDescriptor();
    if (ends || fd < 0) return;
    ends = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(ends, &QSocketNotifier::activated, [] {
        ReapEndedPrograms();
        WakeMessageLoop();
    });
}

}  // namespace user
