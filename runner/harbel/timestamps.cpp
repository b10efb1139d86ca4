/*
 * Restores an RCS file's last-write time or copies it to the working file after a run, as the
 * given rule asks. Both go through one setter, which adds links and failed calls to the caller's
 * list instead of stopping.
 */
#include "runner/harbel/timestamps.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Sets the entry's own last-write time: never through a link.
void SetWriteTime(const std::string& path, const struct timespec& when, std::vector<TimeNotSet>* notSet) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) notSet->push_back({path, false, errno});  // gone: nothing to set
        return;
    }
    if (S_ISLNK(st.st_mode)) {
        notSet->push_back({path, true, 0});
        return;
    }
    // Directories and special files are skipped without a report.
    if (!S_ISREG(st.st_mode) || SameTime(st.st_mtim, when)) return;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // the access time stays
    times[1] = when;
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) notSet->push_back({path, false, errno});
}

// The working file takes the RCS file's time, as the suggestions read it.
void WorkingTakesRcsTime(const std::string& workingHost, const std::string& rcsHost,
                         std::vector<TimeNotSet>* notSet) {
    struct stat rcs;
    // Unlike the setter, stat follows a link, so the time is that of the real RCS file; if it
    // fails, nothing is set or reported.
    if (stat(rcsHost.c_str(), &rcs) == 0) SetWriteTime(workingHost, rcs.st_mtim, notSet);
}

}  // namespace

void ApplyTimeRule(TimeRule rule, const std::string& workingHost, const std::string& rcsHost,
                   const FileState& rcsBefore, const FileState& rcsAfter, std::vector<TimeNotSet>* notSet) {
    // An RCS file the run created has no earlier time to restore.
    const bool rcsRewritten = rcsBefore.exists && Written(rcsBefore, rcsAfter);
    switch (rule) {
    case TimeRule::AfterCheckIn:
        WorkingTakesRcsTime(workingHost, rcsHost, notSet);
        break;
    case TimeRule::AfterCheckOut:
        // Must come first, as the next step reads the RCS time afresh: 10:00 before the run and
        // 10:05 after it leaves both files at 10:00.
        if (rcsRewritten) SetWriteTime(rcsHost, rcsBefore.modified, notSet);
        WorkingTakesRcsTime(workingHost, rcsHost, notSet);
        break;
    case TimeRule::AfterLock:
        if (rcsRewritten) SetWriteTime(rcsHost, rcsBefore.modified, notSet);
        break;
    case TimeRule::None:
        break;
    }
}
