/*
 * Compares two files' last-write times to the nanosecond and sets one of them with utimensat.
 * KeepTimesAfterLock hands a pair from the same two-second step to KeepTimesTogether; for any
 * other pair it puts the RCS file's earlier time back.
 */
#include "runner/harbel/timestamps.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool Before(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Rounds down to an even second, below zero too: 7 gives 6, and -3 gives -4, because -3 % 2 is -1
// and adding 2 makes the remainder 1.
std::time_t Step(std::time_t t) { return t - (((t % 2) + 2) % 2); }

bool SetWriteTime(const std::string& path, const struct timespec& when) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // the access time stays
    times[1] = when;
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace

bool KeepTimesTogether(const std::string& workingHost, const std::string& rcsHost) {
    struct stat working, rcs;
    if (stat(workingHost.c_str(), &working) != 0 || stat(rcsHost.c_str(), &rcs) != 0) return false;
    if (Before(working.st_mtim, rcs.st_mtim)) return SetWriteTime(workingHost, rcs.st_mtim);
    if (Before(rcs.st_mtim, working.st_mtim)) return SetWriteTime(rcsHost, working.st_mtim);
    return true;
}

bool KeepTimesAfterLock(const std::string& workingHost, const std::string& rcsHost,
                        const struct timespec& rcsBefore, const struct timespec& workingBefore) {
    if (Step(workingBefore.tv_sec) == Step(rcsBefore.tv_sec)) return KeepTimesTogether(workingHost, rcsHost);
    // Only the working file's presence counts here; the times read are not used.
    struct stat working;
    if (stat(workingHost.c_str(), &working) != 0) return false;
    return SetWriteTime(rcsHost, rcsBefore);
}
