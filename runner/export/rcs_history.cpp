/*
 * Turns rlog's text into revisions and symbols, for many files on several threads. ReadHistories
 * hands out batches of files; ReadBatch runs rlog once over a batch and cuts the output at each
 * file, and when that fails ReadOne runs rlog on the files one by one, so that a problem lands on
 * the file that has it. Both give their text to ParseRlog, which recognizes a revision by three
 * lines in a row and compares the number found with rlog's own count. Each history stands at its
 * file's index, whichever thread read it.
 */
#include "runner/export/rcs_history.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "runner/export/processes.h"

namespace {

constexpr const char* Separator = "----------------------------";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "name: value;" out of a line of "; "-separated fields.
std::string Field(const std::string& line, const std::string& name) {
    // Takes the first match: in "date: 2020/01/02 10:00:00;  author: ann;  state: Exp;" the name
    // "author" gives "ann". A field that is absent gives "", and one without a ';' runs to the end
    // of the line.
    const std::string key = name + ": ";
    std::size_t at = line.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    const std::size_t end = line.find(';', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// "2020/01/02 10:00:00" (UTC, as rlog writes without -z).
bool ParseDate(const std::string& text, std::time_t* date) {
    struct tm fields = {};
    char rest = 0;
    // Filled only when something follows the seconds, which makes seven conversions instead of
    // six: "2020/01/02 10:00:00+01" is refused.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                    &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &rest) != 6)
        return false;
    // struct tm counts years from 1900 and months from 0: 2020/01 becomes 120 and 0.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    *date = timegm(&fields);
    return true;
}

}  // namespace

RcsHistory ParseRlog(const std::string& output) {
    RcsHistory history;
    const std::vector<std::string> lines = Lines(output);
    long total = -1;
    std::size_t i = 0;
    // The header, up to the description.
    for (; i < lines.size() && lines[i] != "description:"; ++i) {
        // 17 and 22 are the lengths of the two prefixes; atol stops at the first character that is
        // no digit.
        if (StartsWith(lines[i], "total revisions: ")) total = std::atol(lines[i].c_str() + 17);
        if (StartsWith(lines[i], "keyword substitution: ")) history.expansion = lines[i].substr(22);
        if (lines[i] == "symbolic names:") {
            // Leaves i on the last symbol's line, which the outer loop then steps past. A tab and
            // "REL1: 1.2" give the name REL1 and the number 1.2.
            while (i + 1 < lines.size() && StartsWith(lines[i + 1], "\t")) {
                const std::string& entry = lines[++i];
                const std::size_t colon = entry.rfind(": ");
                if (colon != std::string::npos)
                    history.symbols.push_back({entry.substr(1, colon - 1), entry.substr(colon + 2)});
            }
        }
    }
    // Each revision: the separator, "revision N", the line of its date,
    // author and state. A log message could hold such lines; the count rlog
    // gives tells.
    for (; i + 2 < lines.size(); ++i) {
        if (lines[i] != Separator || !StartsWith(lines[i + 1], "revision ") || !StartsWith(lines[i + 2], "date: "))
            continue;
        RcsRevision revision;
        const std::string& head = lines[i + 1];
        // The number starts at 9, after "revision ", and ends at a blank or tab, because rlog adds
        // the locker on the same line when the revision is locked.
        const std::size_t end = head.find_first_of(" \t", 9);
        revision.number = head.substr(9, end == std::string::npos ? std::string::npos : end - 9);
        const std::string& facts = lines[i + 2];
        revision.author = Field(facts, "author");
        revision.dead = Field(facts, "state") == "dead";
        if (!ParseDate(Field(facts, "date"), &revision.date)) {
            history.problem = "rlog gave a date that cannot be read: " + facts;
            return history;
        }
        history.revisions.push_back(revision);
        // With the loop's own step this passes the three lines taken; the log message is then gone
        // through line by line until the next such head.
        i += 2;
    }
    // If rlog announces 2 revisions and a log message imitates a third, 3 are found and the
    // problem is set. Callers must look at problem before they use the revisions, which stay in
    // the history.
    if (total < 0)
        history.problem = "rlog did not say how many revisions it has";
    else if (static_cast<std::size_t>(total) != history.revisions.size())
        history.problem = "rlog's list of its revisions cannot be read back exactly (a log message that looks "
                          "like a revision)";
    return history;
}

namespace {

// Files in one run of rlog: few runs for many files, and a run that a
// damaged file ends costs the others of its batch one run each.
constexpr std::size_t BatchFiles = 64;

// rlog's own complaint about one file, without the name it gives the link.
std::string Complaint(const std::string& errors, const std::string& file, int code, const std::string& error) {
    std::string words;
    for (const std::string& line : Lines(errors)) {
        if (line.empty() || line == "rlog aborted") continue;
        std::string said = line;
        const std::string prefix = "rlog: " + file + ":";
        if (StartsWith(said, prefix.c_str())) said = "line " + said.substr(prefix.size());
        else if (StartsWith(said, "rlog: ")) said = said.substr(6);
        words += (words.empty() ? "" : "; ") + said;
    }
    if (!error.empty()) return error;
    return words.empty() ? "rlog cannot read it (exit status " + std::to_string(code) + ")" : words;
}

RcsHistory ReadOne(const std::string& rlogPath, const std::string& file) {
    ChildStart start;
    start.path = rlogPath;
    start.args = {"rlog", "-x,v", file};
    std::string output, errors, error;
    const int code = RunCapturing(start, &output, &errors, &error);
    if (code == 0) return ParseRlog(output);
    RcsHistory history;
    history.problem = Complaint(errors, file, code, error);
    return history;
}

// One run over the batch, its output cut at each file's "RCS file:" line
// (the files come in the order given); false when the run failed.
bool ReadBatch(const std::string& rlogPath, const std::vector<std::string>& files, std::size_t first,
               std::size_t count, std::vector<RcsHistory>* histories) {
    ChildStart start;
    start.path = rlogPath;
    start.args = {"rlog", "-x,v"};
    for (std::size_t k = first; k < first + count; ++k) start.args.push_back(files[k]);
    std::string output, errors, error;
    if (RunCapturing(start, &output, &errors, &error) != 0) return false;
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    for (std::size_t k = first; k < first + count; ++k) {
        // Searching on from the last match keeps the pieces in the order of the arguments. A file
        // without its line makes the whole batch fail before any history is written, and the
        // caller then reads its files singly.
        const std::size_t found = output.find("\nRCS file: " + files[k] + "\n", at);
        if (found == std::string::npos) return false;
        starts.push_back(found);
        at = found + 1;
    }
    // The end of the output closes the last file's piece, as the next file's start closes the
    // others.
    starts.push_back(output.size());
    for (std::size_t k = 0; k < count; ++k)
        (*histories)[first + k] = ParseRlog(output.substr(starts[k], starts[k + 1] - starts[k]));
    return true;
}

}  // namespace

std::vector<RcsHistory> ReadHistories(const std::string& rlogPath, const std::vector<std::string>& files,
                                      unsigned threads, const std::function<void(std::size_t)>& done) {
    std::vector<RcsHistory> histories(files.size());
    // Rounded up: 130 files make (130 + 63) / 64 = 3 batches, of 64, 64 and 2 files.
    const std::size_t batches = (files.size() + BatchFiles - 1) / BatchFiles;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::mutex progress;
    auto work = [&] {
        // next++ gives each batch to one thread, so the threads write to different histories and
        // need no lock for them. After a stop the files not reached keep an empty history with no
        // problem set; the caller has to ask StopAsked() to tell them from files that were read.
        for (std::size_t b; !StopAsked() && (b = next++) < batches;) {
            const std::size_t first = b * BatchFiles;
            const std::size_t count = std::min(BatchFiles, files.size() - first);
            if (!ReadBatch(rlogPath, files, first, count, &histories))
                for (std::size_t k = first; k < first + count && !StopAsked(); ++k)
                    histories[k] = ReadOne(rlogPath, files[k]);
            // Held while done runs, so its calls do not overlap and the totals it gets only grow.
            // It is called once for each batch, with the files finished so far.
            std::lock_guard<std::mutex> lock(progress);
            done(finished += count);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(work);
    for (std::thread& thread : pool) thread.join();
    return histories;
}

bool OnBranch(const std::string& number) {
    std::size_t dots = 0;
    for (char c : number) dots += c == '.';
    return dots > 1;
}

std::string BranchOf(const std::string& number) {
    if (!OnBranch(number)) return "";
    // Cuts the last number off, so it needs a revision's number: a branch's own, such as 1.2.1,
    // would give 1.2.
    return number.substr(0, number.rfind('.'));
}
