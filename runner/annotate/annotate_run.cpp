#include "runner/annotate/annotate_run.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "runner/annotate/annotation.h"
#include "runner/annotate/line_origins.h"
#include "runner/export/processes.h"
#include "runner/export/rcs_history.h"
#include "runner/harbel/plan.h"
#include "runner/shared/annotate_job.h"

namespace {

constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int Usage = 2;

// Keywords are shown by their names: a value such as $Id$'s changes with
// every revision, and would make each the line's last change (GNU RCS), or
// show an older revision's value in the newer text (blame).
constexpr const char* KeywordNamesOnly = "-kk";

struct Request {
    std::string suffixes;  // the -x option as given
    std::string revision;  // the -r option as given, "" for none
    std::vector<std::string> files;
};

bool ReadRequest(const std::vector<std::string>& args, Request* request) {
    for (const std::string& arg : args) {
        if (arg.compare(0, 2, "-x") == 0) request->suffixes = arg;
        else if (arg.compare(0, 2, "-r") == 0) request->revision = arg;
        else if (!arg.empty() && arg[0] == '-') return false;
        else request->files.push_back(arg);
    }
    return !request->files.empty();
}

void Say(std::FILE* err, const std::string& file, const std::string& words) {
    std::fprintf(err, "annotate: %s: %s\n", file.c_str(), words.c_str());
}

// A tool's complaints ("co: a.c,v: revision 7 absent"), each said as the
// annotator's; its other words ("a.c,v  -->  standard output", "revision
// 1.3") are no complaint and would only stand in the runner's reason.
void SayErrors(std::FILE* err, const std::string& errors) {
    for (const std::string& line : TextLines(errors)) {
        std::string said = line;
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
        const std::size_t colon = said.find(": ");
        if (colon != std::string::npos && colon > 0 && said.find_first_of(" \\/") > colon)
            std::fprintf(err, "annotate: %s\n", said.c_str());
    }
}

// A tool's words: its name, the suffix rule where one was given, the rest.
std::vector<std::string> CommandOf(const char* tool, const Request& request, std::vector<std::string> rest) {
    std::vector<std::string> words = {tool};
    if (!request.suffixes.empty()) words.push_back(request.suffixes);
    words.insert(words.end(), rest.begin(), rest.end());
    return words;
}

// Runs a tool to its end: its output, and its exit code (-1 when it did
// not start, with why in errors).
int Run(const std::string& path, std::vector<std::string> args, std::string* output, std::string* errors) {
    ChildStart start;
    start.path = path;
    start.args = std::move(args);
    std::string error;
    const int code = RunCapturing(start, output, errors, &error);
    if (code < 0) *errors = error + "\n";
    return code;
}

// blame's lines; false when blame is missing, fails or says something
// in a form of its own, so that GNU RCS is asked instead.
bool LinesFromBlame(const AnnotateTools& tools, const Request& request, const std::string& file,
                    std::vector<AnnotatedLine>* lines) {
    if (tools.blame.empty()) return false;
    // blame's -x takes its value apart, and "" is a value of its own.
    std::vector<std::string> args = {"blame", KeywordNamesOnly};
    if (!request.suffixes.empty()) args.insert(args.end(), {"-x", request.suffixes.substr(2)});
    if (!request.revision.empty()) args.push_back(request.revision);
    args.push_back(file);
    std::string output, errors;
    return Run(tools.blame, args, &output, &errors) == 0 && ReadBlameLines(output, lines);
}

// The revision co -p gave, from its words on standard error.
std::string RevisionCheckedOut(const std::string& errors) {
    const std::string mark = "revision ";
    for (std::string line : TextLines(errors)) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.compare(0, mark.size(), mark) == 0) return line.substr(mark.size());
    }
    return "";
}

// rcsdiff -n between a revision and the one made from it.
struct Difference {
    bool read = false;
    std::vector<EditCommand> commands;
    std::string errors;
};

Difference Compare(const AnnotateTools& tools, const Request& request, const std::string& file,
                   const std::string& older, const std::string& newer) {
    Difference difference;
    std::string output;
    const int code =
        Run(tools.rcsdiff, CommandOf("rcsdiff", request, {KeywordNamesOnly, "-n", "-r" + older, "-r" + newer, file}), &output,
            &difference.errors);
    difference.read = (code == 0 || code == 1) && ParseRcsDifferences(output, &difference.commands);
    return difference;
}

// GNU RCS's lines: the text from co -p, then each difference back to the
// first revision, until every line is known.
int LinesFromRcs(const AnnotateTools& tools, const Request& request, const std::string& file,
                 const RcsHistory& history, std::vector<AnnotatedLine>* lines, std::FILE* err) {
    std::vector<std::string> args = CommandOf("co", request, {KeywordNamesOnly, "-p"});
    if (!request.revision.empty()) args.push_back(request.revision);
    args.push_back(file);
    std::string text, errors;
    if (Run(tools.co, args, &text, &errors) != 0) {
        SayErrors(err, errors);
        return Failed;
    }
    const std::string target = RevisionCheckedOut(errors);
    const std::vector<std::string> path = RevisionsLeadingTo(history.revisions, target);
    if (path.empty()) {
        Say(err, file, "co gave revision " + target + ", which rlog does not list");
        return Failed;
    }
    const std::vector<std::string> texts = TextLines(text);
    LineOrigins origins(texts.size());
    // The differences are asked for on every core, a round at a time from
    // the revision annotated back, and taken in order until every line is
    // known.
    const std::size_t round = std::max(1u, Cores()) * 2;
    std::size_t k = path.size() - 1;
    while (k > 0 && !origins.allKnown()) {
        const std::size_t count = std::min(round, k);
        std::vector<Difference> differences(count);
        std::vector<std::thread> workers;
        std::atomic<std::size_t> next{0};
        for (unsigned t = 0; t < std::min<std::size_t>(count, std::max(1u, Cores())); ++t)
            workers.emplace_back([&] {
                for (std::size_t d; (d = next++) < count && !StopAsked();)
                    differences[d] = Compare(tools, request, file, path[k - d - 1], path[k - d]);
            });
        for (std::thread& worker : workers) worker.join();
        if (StopAsked()) return 128 + StopAsked();
        for (std::size_t d = 0; d < count && !origins.allKnown(); ++d, --k) {
            const Difference& difference = differences[d];
            if (!difference.read || !origins.stepBack(difference.commands, k)) {
                SayErrors(err, difference.errors);
                Say(err, file, "cannot compare revisions " + path[k - 1] + " and " + path[k]);
                return Failed;
            }
        }
    }
    origins.rest(0);
    lines->clear();
    for (std::size_t n = 0; n < texts.size(); ++n) lines->push_back({path[origins.origins()[n]], texts[n]});
    return Done;
}

int AnnotateFile(const AnnotateTools& tools, const Request& request, const std::string& file, std::FILE* out,
                 std::FILE* err) {
    std::string output, errors;
    if (Run(tools.rlog, CommandOf("rlog", request, {file}), &output, &errors) != 0) {
        SayErrors(err, errors);
        return Failed;
    }
    const RcsHistory history = ParseRlog(output);
    if (!history.problem.empty()) {
        Say(err, file, history.problem);
        return Failed;
    }
    if (history.expansion == "b") {
        Say(err, file, "its revisions are binary (kept with -kb): they have no lines to annotate");
        return AnnotateBinaryExit;
    }
    std::vector<AnnotatedLine> lines;
    if (!LinesFromBlame(tools, request, file, &lines)) {
        if (tools.co.empty() || tools.rcsdiff.empty()) {
            Say(err, file, "neither blame nor co and rcsdiff can be found");
            return AnnotateToolsMissingExit;
        }
        if (const int code = LinesFromRcs(tools, request, file, history, &lines, err); code != Done) return code;
    }
    if (HoldsBinary(lines)) {
        Say(err, file, "the revision holds binary data: it has no lines to annotate");
        return AnnotateBinaryExit;
    }
    const std::string report = FormatAnnotation(lines, history.revisions);
    return std::fwrite(report.data(), 1, report.size(), out) == report.size() ? Done : Failed;
}

}  // namespace

AnnotateTools FindAnnotateTools() {
    return {FindOnPath("blame"), FindOnPath("rlog"), FindOnPath("co"), FindOnPath("rcsdiff")};
}

int RunAnnotate(const std::vector<std::string>& args, const AnnotateTools& tools, std::FILE* out, std::FILE* err) {
    Request request;
    if (!ReadRequest(args, &request)) {
        std::fprintf(err, "usage: %s [-xSUFFIXES] [-rREVISION] RCSFILE...\n", AnnotateWord);
        return Usage;
    }
    if (tools.rlog.empty()) {
        std::fprintf(err, "annotate: rlog cannot be found: GNU RCS is not installed\n");
        return AnnotateToolsMissingExit;
    }
    int result = Done;
    for (const std::string& file : request.files) {
        const int code = AnnotateFile(tools, request, file, out, err);
        if (code != Done) result = code;
        if (StopAsked()) return 128 + StopAsked();
    }
    return std::fflush(out) == 0 ? result : Failed;
}
