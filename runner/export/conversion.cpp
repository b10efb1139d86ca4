/*
 * Turns a list of RCS files into a git repository by piping cvs-fast-export into git fast-import,
 * then works out which commit holds each file's revision. While the two run, the exporter's error
 * output comes back through a second pipe and ExporterWords rewrites it for the console.
 * Afterwards two files are joined on their marks: one gives a mark's commit, the other the mark of
 * each path and revision. The Git helper here runs single git commands under fixed settings, and
 * the branch naming uses it too.
 */
#include "runner/export/conversion.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "runner/export/processes.h"

namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

bool ReadLines(const std::string& path, std::vector<std::string>* lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) lines->push_back(line);
    return true;
}

// What a program that failed said, for the reason.
std::string Failure(const std::string& program, int code, const std::string& said) {
    // Only the last line said is kept, so the reason stays on one line.
    std::string words = Trimmed(said);
    const std::size_t last = words.rfind('\n');
    if (last != std::string::npos) words = words.substr(last + 1);
    return program + " failed (exit status " + std::to_string(code) + ")" + (words.empty() ? "" : ": " + words);
}

// "2027-01-04T12:30:19Z: " at the start of a progress report.
bool IsStamped(const std::string& piece) {
    // The stamp is 22 characters with its blank. The length test comes first so that the indexes
    // below, and the cut at 22 in line(), stay within the piece.
    if (piece.size() < 22 || piece[4] != '-' || piece[10] != 'T' || piece[19] != 'Z' || piece[20] != ':') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!std::isdigit(static_cast<unsigned char>(piece[i]))) return false;
    return true;
}

}  // namespace

std::string ExporterWords::withNames(const std::string& text) const {
    std::string shown;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t best = 0;
        const std::string* name = nullptr;
        // The longest link that fits here wins, so one link that begins another does not hide it.
        // Names put in are not searched again, and an empty link never matches.
        for (const auto& [link, rcsFile] : shownAs_)
            if (link.size() > best && text.compare(at, link.size(), link) == 0) {
                best = link.size();
                name = &rcsFile;
            }
        if (name) {
            shown += *name;
            at += best;
        } else {
            shown += text[at++];
        }
    }
    return shown;
}

std::string ExporterWords::line(const std::string& piece, bool ended) {
    std::string shown;
    if (IsStamped(piece)) {
        const std::string report = "cvs-fast-export: " + piece.substr(22);
        const bool phaseDone = report.find("...done") != std::string::npos;
        if (terminal_) {
            // Goes back to the start of the terminal's line and erases what a longer report before
            // it left there. No line end follows until the phase is done.
            shown = "\r" + report + "\x1b[K";
            progressShown_ = true;
            if (phaseDone && ended) {
                shown += "\n";
                progressShown_ = false;
            }
        } else if (phaseDone && ended) {
            // Away from a terminal nothing can be overwritten, so only the report that ends a
            // phase is shown.
            shown = report + "\n";
        }
        return shown;
    }
    if (piece.empty()) return "";
    // An ordinary message first leaves the progress line, which would otherwise run into it.
    if (progressShown_) {
        shown = "\n";
        progressShown_ = false;
    }
    return shown + withNames(piece) + (ended ? "\n" : "");
}

std::string ExporterWords::feed(const std::string& bytes) {
    pending_ += bytes;
    std::string shown;
    for (;;) {
        const std::size_t end = pending_.find_first_of("\r\n");
        if (end == std::string::npos) break;
        // A progress report counts as ended even at a bare CR. What follows the last line end
        // stays in pending_, since a read can stop in the middle of a line.
        shown += line(pending_.substr(0, end), pending_[end] == '\n' || IsStamped(pending_.substr(0, end)));
        pending_.erase(0, end + 1);
    }
    return shown;
}

std::string ExporterWords::finish() {
    std::string shown = line(pending_, true);
    pending_.clear();
    // Still set when the last thing shown was an unfinished progress line; the console's next
    // words then start on their own line.
    if (progressShown_) shown += "\n";
    progressShown_ = false;
    return shown;
}

std::vector<std::string> GitEnvironment() {
    // Keeps the system's and the user's git settings from changing the results, stops git from
    // asking at the terminal, and keeps its messages untranslated.
    return {"GIT_CONFIG_NOSYSTEM=1", "GIT_CONFIG_GLOBAL=/dev/null", "GIT_TERMINAL_PROMPT=0", "LC_ALL=C"};
}

bool Git(const ExportTools& tools, const std::string& repository, const std::vector<std::string>& arguments,
         std::string* output, std::string* error, const std::vector<std::string>& environment) {
    ChildStart start;
    start.path = tools.git;
    start.args = {"git", "-C", repository};
    start.args.insert(start.args.end(), arguments.begin(), arguments.end());
    start.environment = GitEnvironment();
    start.environment.insert(start.environment.end(), environment.begin(), environment.end());
    std::string errors, startError;
    const int code = RunCapturing(start, output, &errors, &startError);
    if (code == 0) return true;
    *error = code < 0 ? startError : Failure("git " + arguments.front(), code, errors);
    return false;
}

bool ParseRevisionMapLine(const std::string& line, std::string* path, std::string* revision, std::string* mark) {
    // Read from the right, because a path may hold blanks: "my file.c 1.4 :27" gives "my file.c",
    // "1.4" and ":27". The tests for 0 also keep markAt - 1 from wrapping.
    const std::size_t markAt = line.rfind(' ');
    if (markAt == std::string::npos || markAt == 0) return false;
    const std::size_t revisionAt = line.rfind(' ', markAt - 1);
    if (revisionAt == std::string::npos || revisionAt == 0) return false;
    *mark = line.substr(markAt + 1);
    *revision = line.substr(revisionAt + 1, markAt - revisionAt - 1);
    *path = line.substr(0, revisionAt);
    return !mark->empty() && (*mark)[0] == ':' && !revision->empty();
}

bool Convert(const ExportTools& tools, const ConversionInput& input, Conversion* conversion, std::string* error) {
    std::string said;
    if (!Git(tools, input.repository, {"init", "-q", "-b", "main"}, &said, error)) return false;
    const int list = open(input.fileList.c_str(), O_RDONLY | O_CLOEXEC);
    int stream[2] = {-1, -1}, words[2] = {-1, -1};
    // Close-on-exec keeps each child from holding the pipe ends meant for the other, which would
    // hide the end of the data.
    if (list < 0 || pipe2(stream, O_CLOEXEC) != 0 || pipe2(words, O_CLOEXEC) != 0) {
        *error = std::string("cannot prepare the conversion: ") + std::strerror(errno);
        for (int fd : {list, stream[0], stream[1]})
            if (fd >= 0) close(fd);
        return false;
    }
    // From the beginning of time: cvs-fast-export then adds no .gitignore
    // of CVS's ignore rules, which no RCS file holds.
    ChildStart exporter;
    exporter.path = tools.cvsFastExport;
    exporter.args = {"cvs-fast-export", "-p", "-i", "1970-01-01T00:00:00Z", "-s", input.stripPrefix,
                     "-A", input.authorMap, "-R", input.revisionMap};
    exporter.in = list;
    exporter.out = stream[1];
    exporter.err = words[1];
    ChildStart importer;
    importer.path = tools.git;
    importer.args = {"git", "-C", input.repository, "fast-import", "--quiet", "--export-marks=" + input.marks};
    importer.environment = GitEnvironment();
    importer.in = stream[0];
    std::string startError;
    const pid_t importing = StartChild(importer, &startError);
    // The importer goes first, so that the exporter is not started without a reader.
    const pid_t exporting = importing < 0 ? -1 : StartChild(exporter, &startError);
    close(list);
    close(stream[0]);
    // The parent must give up its writing ends before it reads or waits: with this one open the
    // importer would never see the end of its input, and with words[1] open the loop below would
    // never end.
    close(stream[1]);
    close(words[1]);
    ExporterWords shown(input.shownAs, input.terminal);
    char buffer[4096];
    for (;;) {
        // Read to the end before waiting, or an exporter with much to say would block on a full
        // pipe. If a start failed, the end comes once no writer is left.
        const ssize_t n = read(words[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        const std::string text = shown.feed(std::string(buffer, static_cast<std::size_t>(n)));
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    close(words[0]);
    const std::string rest = shown.finish();
    std::fwrite(rest.data(), 1, rest.size(), stdout);
    std::fflush(stdout);
    // Whichever child did start is waited for before any failure is returned.
    const int exported = exporting < 0 ? -1 : WaitChild(exporting);
    const int imported = importing < 0 ? -1 : WaitChild(importing);
    if (importing < 0 || exporting < 0) {
        *error = startError;
        return false;
    }
    // Tested first, as an import can fail merely because its input broke off. No words are added,
    // since the exporter's were already shown.
    if (exported != 0) {
        *error = Failure("cvs-fast-export", exported, "");
        return false;
    }
    if (imported != 0) {
        *error = Failure("git fast-import", imported, "");
        return false;
    }

    std::vector<std::string> marks, revisions;
    if (!ReadLines(input.marks, &marks) || !ReadLines(input.revisionMap, &revisions)) {
        *error = "cannot read what cvs-fast-export and git fast-import said of the commits";
        return false;
    }
    std::map<std::string, std::string> commitOfMark;
    for (const std::string& line : marks) {
        const std::size_t blank = line.find(' ');
        // A line ":27 <commit>" is kept under ":27", with the colon, as the revision map writes
        // its marks.
        if (blank != std::string::npos) commitOfMark[line.substr(0, blank)] = line.substr(blank + 1);
    }
    for (const std::string& line : revisions) {
        std::string path, revision, mark;
        if (!ParseRevisionMapLine(line, &path, &revision, &mark)) {
            *error = "cannot read a line of cvs-fast-export's revision map: " + line;
            return false;
        }
        auto commit = commitOfMark.find(mark);
        // A revision whose mark has no commit is left out of commitOf, so those who look it up
        // must allow for its absence.
        if (commit != commitOfMark.end()) conversion->commitOf[{path, revision}] = commit->second;
    }
    return true;
}
