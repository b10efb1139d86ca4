/*
 * Judges from file metadata whether a run did a file: StateOf takes a snapshot, Written compares
 * two, and FileDone picks the pair the time rule calls for.
 */
#include "runner/harbel/outcome.h"

namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

FileState StateOf(const std::string& hostPath) {
    FileState state;
    struct stat st;
    // A missing path, a failed stat and a directory all give the default state, so they count as
    // not existing.
    if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return state;
    state.exists = true;
    state.device = st.st_dev;
    state.inode = st.st_ino;
    state.size = st.st_size;
    state.modified = st.st_mtim;
    state.changed = st.st_ctim;
    return state;
}

bool Written(const FileState& before, const FileState& after) {
    if (!after.exists) return false;
    if (!before.exists) return true;
    // The change time also catches a rewrite that puts size and modification time back.
    return before.device != after.device || before.inode != after.inode || before.size != after.size ||
           !SameTime(before.modified, after.modified) || !SameTime(before.changed, after.changed);
}

bool FileDone(TimeRule rule, const FileState& rcsBefore, const FileState& rcsAfter,
              const FileState& workingBefore, const FileState& workingAfter) {
    switch (rule) {
    // The working file need only exist, changed or not.
    case TimeRule::AfterCheckIn: return Written(rcsBefore, rcsAfter) && workingAfter.exists;
    case TimeRule::AfterCheckOut: return Written(workingBefore, workingAfter);
    case TimeRule::AfterLock: return Written(rcsBefore, rcsAfter);
    case TimeRule::None: break;
    }
    return false;
}
