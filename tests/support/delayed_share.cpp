/*
 * Mounts the delaying file system for a test by running the helper program as a child process, and
 * takes it down again. The constructor waits until the mount is there; if it fails, mounted_ stays
 * false and why_ says why. The counts and the hold are reached through two special names below the
 * mount point, so no other channel to the helper is needed.
 */
#include "tests/support/delayed_share.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr long FuseMagic = 0x65735546;
constexpr int MountWaitMilliseconds = 5000;

// The mount point exists as a plain directory beforehand, so only the file system type tells that
// the helper has taken over. Its answer to statfs counts as a request, so the count does not start
// at 0.
bool IsFuseMount(const std::string& path) {
    struct statfs fs;
    return statfs(path.c_str(), &fs) == 0 && fs.f_type == FuseMagic;
}

}  // namespace

DelayedShare::DelayedShare(const std::string& source, const std::string& mountPoint, long delayMicroseconds,
                           int hold)
    : mountPoint_(mountPoint) {
    const std::string helper = QM_DELAY_FS_PATH;
    if (helper.empty()) {
        why_ = "the helper was not built (no libfuse3 at configure time)";
        return;
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        why_ = "/dev/fuse cannot be used here";
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(mountPoint, error);
    server_ = fork();
    if (server_ == 0) {
        // What libfuse says of its options is no part of a test's output.
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, 2);
        const std::string delay = std::to_string(delayMicroseconds), held = std::to_string(hold);
        execl(helper.c_str(), helper.c_str(), source.c_str(), mountPoint.c_str(), delay.c_str(), held.c_str(),
              static_cast<char*>(nullptr));
        // _exit skips the exit handlers and buffered output copied from the parent; the parent's
        // waitpid then sees the child end.
        _exit(127);
    }
    if (server_ < 0) {
        why_ = "cannot start the helper";
        return;
    }
    for (int waited = 0; waited < MountWaitMilliseconds; waited += 10) {
        if (IsFuseMount(mountPoint)) {
            mounted_ = true;
            return;
        }
        int status = 0;
        if (waitpid(server_, &status, WNOHANG) == server_) {
            // The child is already reaped, so the destructor must not wait for or signal this
            // process number again.
            server_ = -1;
            why_ = "the helper could not mount the file system";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    why_ = "the file system did not come up";
}

DelayedShare::~DelayedShare() {
    // A plain unmount fails while something is in use; MNT_DETACH removes the mount from the tree
    // at once.
    if (mounted_ && umount2(mountPoint_.c_str(), 0) != 0) umount2(mountPoint_.c_str(), MNT_DETACH);
    if (server_ > 0) {
        // The helper ends once its file system is gone; a stuck one is ended.
        for (int waited = 0; waited < MountWaitMilliseconds; waited += 10) {
            if (waitpid(server_, nullptr, WNOHANG) == server_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(server_, SIGKILL);
        waitpid(server_, nullptr, 0);
    }
}

// The stat is meant to fail: asking for the name is what arms the hold, and the helper answers
// "not found".
void DelayedShare::armHold() const {
    struct stat st;
    stat((mountPoint_ + "/.delayfs-hold").c_str(), &st);
}

bool DelayedShare::readCounts(long long* requests, int* most) const {
    std::ifstream in(mountPoint_ + "/.delayfs");
    std::string word1, word2;
    return static_cast<bool>(in >> word1 >> *requests >> word2 >> *most);
}

long long DelayedShare::requests() const {
    // Stays -1 if the counts file cannot be opened, which no real count can be.
    long long requests = -1;
    int most = 0;
    readCounts(&requests, &most);
    return requests;
}

int DelayedShare::mostInFlight() const {
    long long requests = 0;
    int most = -1;
    readCounts(&requests, &most);
    return most;
}
