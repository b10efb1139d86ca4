/*
 * Answers the yes-or-no questions of GNU rcs from prepared answers. TakeLockAnswers loads these
 * into the plan, and AgreedBreakFor finds the lock that one file may lose. LockQuestions takes
 * such a lock and reads the tool's console text through feed, which splits it into whole lines and
 * questions and keeps the latest text in recent_. There answerFor looks for the line that names
 * the lock, and broke_ carries its verdict back to feed.
 */
#include "runner/harbel/lock_questions.h"

#include <utility>

#include "platform/kernel.h"
#include "runner/harbel/host_files.h"

const char* const BreakLockQuestion = "Do you want to break the lock? [ny](n): ";
const char* const QuestionEnd = "[ny](n): ";

namespace {

constexpr const char* LockedLineStart = "Revision ";
constexpr const char* LockedLineMiddle = " is already locked by ";
// Enough of the text before the question for the line that names the lock.
constexpr std::size_t RecentKept = 4096;
// What a GNU rcs built without a mailer says after it broke a lock.
constexpr const char* NoMailer = "Mail notification of broken locks is not available.";

}  // namespace

// Works back from the last " is already locked by ": "Revision 1.3 is already locked by
// j.doe.\r\n" gives 1.3 and j.doe, since the carriage return goes first and then just one dot.
// When that last line does not fit, no earlier one is tried. The outputs may have been written
// even when the result is false.
bool LockNamed(const std::string& text, std::string* revision, std::string* holder) {
    const std::size_t middle = text.rfind(LockedLineMiddle);
    if (middle == std::string::npos) return false;
    const std::size_t lineStart = text.rfind('\n', middle);
    const std::size_t start = lineStart == std::string::npos ? 0 : lineStart + 1;
    const std::string first = LockedLineStart;
    if (text.compare(start, first.size(), first) != 0) return false;
    *revision = text.substr(start + first.size(), middle - start - first.size());
    const std::size_t holderStart = middle + std::string(LockedLineMiddle).size();
    std::size_t lineEnd = text.find('\n', holderStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string rest = text.substr(holderStart, lineEnd - holderStart);
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    // The line ends in "."; a login may hold one of its own.
    if (rest.empty() || rest.back() != '.') return false;
    rest.pop_back();
    *holder = rest;
    return !revision->empty() && !holder->empty();
}

// The agreed lock is kept as a pointer, so it must outlive this object.
LockQuestions::LockQuestions(const AgreedBreak* agreed, std::string reason)
    : agreed_(agreed), reason_(std::move(reason)) {}

// A yes needs the same revision and holder in the agreed lock and in the tool's line: if ann's
// lock on 1.3 was agreed and bob now holds it, the answer is no. Returns the line shown in place
// of the question.
std::string LockQuestions::answerFor(const std::string& before) {
    std::string revision, holder;
    const bool named = LockNamed(before, &revision, &holder);
    if (!agreed_ || !named || revision != agreed_->revision || holder != agreed_->holder) {
        std::string said = "harbel: not breaking this lock: it is not the one agreed to break";
        if (agreed_)
            said += " (" + agreed_->holder + "'s on " + agreed_->revision + ")";
        return said + "\n";
    }
    broke_ = true;
    return "harbel: breaking " + holder + "'s lock on " + revision + ", as agreed\n";
}

std::string LockQuestions::feed(const std::string& text, std::string* answer) {
    pending_ += text;
    // Every yes-or-no question of GNU RCS ends so; only the one before a
    // lock is broken may get a yes.
    const std::string mark = QuestionEnd;
    std::string shown;
    for (;;) {
        const std::size_t at = pending_.find(mark);
        if (at == std::string::npos) break;
        const std::size_t lineEnd = pending_.rfind('\n', at);
        const std::size_t lineStart = lineEnd == std::string::npos ? 0 : lineEnd + 1;
        const std::string before = pending_.substr(0, lineStart);
        const std::string question = pending_.substr(lineStart, at + mark.size() - lineStart);
        // Added before answerFor runs, because the line naming the lock may come in the same piece
        // as the question.
        recent_ += before;
        shown += before;
        std::string said;
        if (question == BreakLockQuestion) {
            // answerFor reports a yes only by setting broke_, so it is cleared first; after a no
            // the old value returns, and an earlier break still counts.
            const bool wasBroken = broke_;
            broke_ = false;
            said = answerFor(recent_);
            if (broke_) {
                // The reason as GNU rcs reads it: its lines, then "." alone.
                *answer = "y\n" + reason_;
                // "stale" is sent as "y\nstale\n.\n"; without the added line end the dot would
                // join the reason's last line and not end it.
                if (!reason_.empty() && reason_.back() != '\n') *answer += "\n";
                *answer += ".\n";
            } else {
                broke_ = wasBroken;
            }
        } else {
            said = "harbel: answered no to: " + question + "\n";
        }
        if (answer->empty()) *answer = "n\n";
        shown += said;
        recent_ += said;
        pending_.erase(0, at + mark.size());
    }
    // A line not ended yet may be the question: it waits for its end (the
    // tool's other lines end at once).
    const std::size_t lastLine = pending_.rfind('\n');
    // With "done\nDo you" pending, keep is 6: "done\n" is shown and "Do you" stays.
    const std::size_t keep = pending_.size() - (lastLine == std::string::npos ? 0 : lastLine + 1);
    const std::string now = pending_.substr(0, pending_.size() - keep);
    pending_.erase(0, pending_.size() - keep);
    shown += now;
    recent_ += now;
    // Looked for before the trim below, which could cut the sentence off when much text follows it
    // in one piece.
    if (broke_ && recent_.find(NoMailer) != std::string::npos) notTold_ = true;
    if (recent_.size() > RecentKept) recent_.erase(0, recent_.size() - RecentKept);
    return shown;
}

std::string LockQuestions::flush() {
    std::string rest = std::move(pending_);
    pending_.clear();
    return rest;
}

// Changes the plan's options and its files' alone flags, so it must run before the batches are
// made from the plan. A refusal leaves both as they were and marks the plan fatal.
bool TakeLockAnswers(Plan& plan, const std::string& answersDosPath) {
    std::string problem;
    std::string text;
    const std::string host = DosToHostPath(answersDosPath);
    if (RcsToolName(plan.tool) != "rcs")
        problem = "prepared answers are for rcs only";
    else if (host.empty() || !ReadRegularFileText(host, &text))
        problem = "cannot read the answers";
    else if (DecodeLockAnswers(text, &plan.answers, &problem))
        plan.answers.reason = UnixLineEnds(plan.answers.reason);
    if (!problem.empty()) {
        plan.problems.push_back(answersDosPath + ": " + problem + "; nothing was run");
        plan.fatal = true;
        return false;
    }
    plan.answered = true;
    plan.options.insert(plan.options.begin(), "-I");
    for (PlannedFile& file : plan.files) file.alone = true;
    return true;
}

// The result points into the plan's own answers: it holds only while the plan lives and its breaks
// stay unchanged. The first match wins.
const AgreedBreak* AgreedBreakFor(const Plan& plan, const PlannedFile& file) {
    if (!plan.answered) return nullptr;
    for (const AgreedBreak& agreed : plan.answers.breaks)
        if (agreed.rcsPath == file.dosPath) return &agreed;
    return nullptr;
}
