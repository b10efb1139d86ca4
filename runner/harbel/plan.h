// What the runner will do: the command it was given, adapted to GNU RCS,
// with everything its runs of the tool need. The tool takes the files in as
// few runs as the host's argument room allows.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "runner/harbel/outcome.h"
#include "runner/shared/lock_answers.h"

// One RCS file the command acts on.
struct PlannedFile {
    std::string dosPath;    // as the command line or the list file names it
    std::string rcsHost;    // the real RCS file on the host (its directory resolved)
    std::string hostPath;   // the RCS file as the drive mapping names it: what its keywords show
    std::string argument;   // what the tool is given: hostPath, or <private dir>/<n>/RCS/<name>
    bool throughLink = false;  // given through a link directory: GNU RCS reads hostPath as no RCS file
    std::string workingArgument;  // rcsdiff: the working file to compare, when not the one in the directory
    std::string workingHost;  // the working file the tool derives in the current directory
    std::string suffixes;   // the tool's -x: how it reads the file's name ("" the empty suffix)
    bool alone = false;     // run on its own: a file that is no RCS file makes the tool stop
};

// A link directory: <private dir>/<n>/RCS points at a real RCS directory.
struct RcsLink {
    std::string linkDirectory;  // <private dir>/<n>/RCS
    std::string realDirectory;  // the real RCS directory on the host
};

// A directory as the tool's paths begin, and how its output shows it.
struct ShownDirectory {
    std::string given;    // ends in "/"
    std::string shown;    // its DOS form, for the tool's own lines
    std::string keyword;  // the host directory, for the values of $Source$ and $Header$
};

// A file the command named that the tool is not given, and why.
struct RefusedFile {
    std::string dosPath;
    std::string reason;
};

struct Plan {
    std::string tool;                  // as given ("ci")
    std::string toolPath;              // found on PATH; "" when not found
    bool rcsTool = false;              // ci, co, rcs, rlog, rcsdiff, and the annotator
    std::vector<std::string> options;  // adapted, in order, after -x and before the files
    std::vector<PlannedFile> files;    // none: one run with the options only
    bool filesNamed = false;           // the command named files (a list may be empty)
    std::vector<RcsLink> links;
    std::vector<ShownDirectory> shown;  // the directories of the files given
    bool writesWorkingFiles = false;    // co without -p, ci with -l or -u
    std::string stdinHost;             // a file for standard input; "" for the console
    std::string stdoutHost;            // a file for standard output; "" for the console
    TimeRule timeRule = TimeRule::None;  // applied to each file a run did
    bool differencesAreResult = false;   // rcsdiff: exit code 1 says the texts differ
    std::vector<std::string> problems; // what was refused, shown in the console
    std::vector<RefusedFile> refused;  // the files among them
    bool fatal = false;                // nothing can run at all
    bool answered = false;             // --answers: the tool's questions are answered from answers
    LockAnswers answers;               // with the reason's line ends as GNU RCS reads them
};

// Builds the plan for "OUT IN TOOL ARGS..." in the current directory. The
// private directory must exist; it receives the links and converted texts.
Plan MakePlan(const std::string& out, const std::string& in, const std::vector<std::string>& command,
              const std::string& privateDirectory);

// The files of one run: [first, first + count).
using Batch = std::pair<std::size_t, std::size_t>;
// The runs that take every file, in order, each within room bytes of
// arguments (each argument counts its bytes, its terminator and its
// pointer) and with one -x for all its files; a file to be run alone has
// a run of its own; one empty batch when the command names no files.
std::vector<Batch> Batches(const Plan& plan, std::size_t room);
// The room for one run's arguments on this host: its limit less the
// environment, with a margin.
std::size_t ArgumentRoom();
// The argument vector of one run.
std::vector<std::string> RunArguments(const Plan& plan, const Batch& batch);

// Whether GNU RCS, with the suffixes of its -x, reads the path as an RCS
// file: a name that ends in one of them, or, for the empty suffix, a path
// with a directory named RCS on its way.
bool ReadAsRcsFile(const std::string& path, const std::string& suffixes);
// The tool's name as GNU RCS calls it: lower case, without a DOS ".exe".
std::string RcsToolName(const std::string& tool);
// "CR LF" to "LF", for texts GNU RCS reads.
std::string UnixLineEnds(const std::string& text);
// The host path of an executable found on PATH ("" when there is none).
std::string FindOnPath(const std::string& tool);
