/*
 * Judges from stat snapshots taken before and after a run which files it did, and keeps the tool's
 * own words to explain the others. StateOf takes a snapshot, Written compares two, and FileDone
 * picks the pairs that the rule depends on. ToolWords cuts the output into lines however it is
 * split between calls to feed; finish has to come after the last feed, or an unended last line
 * never reaches ToolReason.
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
    // A failed stat and anything but a regular file give the same default state, with exists
    // false; stat follows links, so a link is judged by its target.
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
    // A file replaced by a rename shows in its inode, and a rewrite of equal size whose
    // modification time was set back still shows in its change time.
    return before.device != after.device || before.inode != after.inode || before.size != after.size ||
           !SameTime(before.modified, after.modified) || !SameTime(before.changed, after.changed);
}

bool FileDone(TimeRule rule, const FileState& rcsBefore, const FileState& rcsAfter,
              const FileState& workingBefore, const FileState& workingAfter) {
    switch (rule) {
    // The working file only has to exist here, and its times are not compared.
    case TimeRule::AfterCheckIn: return Written(rcsBefore, rcsAfter) && workingAfter.exists;
    case TimeRule::AfterCheckOut: return Written(workingBefore, workingAfter);
    case TimeRule::AfterLock: return Written(rcsBefore, rcsAfter);
    case TimeRule::None: break;
    }
    return false;
}

namespace {

constexpr std::size_t MaxComplaints = 200;
constexpr std::size_t MaxLine = 1000;

// A name stands as a word of its own where neither side continues it.
bool NamedAsWord(const std::string& line, const std::string& name) {
    if (name.empty()) return false;
    auto apart = [](char c) { return c == ' ' || c == ':' || c == ';' || c == ',' || c == '\'' || c == '`'; };
    // The search resumes one byte after a failed hit: for "a.c" in "ba.c: a.c", the hit at 1 fails
    // on the "b" before it and the one at 6 counts.
    for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || apart(line[at - 1])) && (end == line.size() || apart(line[end]))) return true;
    }
    return false;
}

}  // namespace

ToolWords::ToolWords(const std::string& toolName) : prefix_(toolName + ": "), abortLine_(toolName + " aborted") {}

void ToolWords::feed(const std::string& shown) {
    for (char c : shown) {
        if (c == '\n') {
            line(std::move(partial_));
            // A moved-from string has no specified content, so it is cleared before the next line
            // starts.
            partial_.clear();
        } else if (partial_.size() < MaxLine) {
            // Beyond MaxLine the rest of a line is dropped up to its line end, which bounds the
            // memory.
            partial_ += c;
        }
    }
}

void ToolWords::finish() {
    if (!partial_.empty()) line(std::move(partial_));
    partial_.clear();
}

void ToolWords::line(std::string text) {
    // A terminal ends its lines in CR LF.
    while (!text.empty() && text.back() == '\r') text.pop_back();
    // Tested apart from the complaint limit, so an abort is noticed even when 200 complaints are
    // already kept.
    if (text == abortLine_) {
        aborted_ = true;
        return;
    }
    if (text.compare(0, prefix_.size(), prefix_) == 0 && complaints_.size() < MaxComplaints)
        complaints_.push_back(std::move(text));
}

std::string ToolReason(const ToolWords& words, const std::string& shownRcsPath, const std::string& workingName,
                       bool alone) {
    std::string reason;
    for (const std::string& complaint : words.complaints()) {
        if (!alone && !NamedAsWord(complaint, shownRcsPath) && !NamedAsWord(complaint, workingName))
            continue;
        if (!reason.empty()) reason += "; ";
        reason += complaint;
    }
    return reason;
}
