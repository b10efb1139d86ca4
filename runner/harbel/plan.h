// What the runner will do: the command it was given, adapted to GNU RCS as
// one run of the tool per RCS file, with everything the runs need.
#pragma once

#include <string>
#include <vector>

// One RCS file the command acts on.
struct PlannedFile {
    std::string dosPath;    // as the command line or the list file names it
    std::string rcsHost;    // the real RCS file on the host
    std::string linkPath;   // what the tool is given: <private dir>/<n>/RCS/<name>
    std::string workingHost;  // the working file the tool derives in the current directory
};

// A link directory: <private dir>/<n>/RCS points at a real RCS directory.
struct RcsLink {
    std::string linkDirectory;  // <private dir>/<n>/RCS
    std::string realDirectory;  // the real RCS directory on the host
    std::string shownDirectory; // how the tool's output shows it (its DOS form)
};

struct Plan {
    std::string tool;                  // as given ("ci")
    std::string toolPath;              // found on PATH; "" when not found
    bool rcsTool = false;              // ci, co, rcs, rlog, rcsdiff
    std::vector<std::string> options;  // adapted, in order, before every file
    std::vector<PlannedFile> files;    // one run each; none: one run with the options only
    bool filesNamed = false;           // the command named files (a list may be empty)
    std::vector<RcsLink> links;
    std::string stdinHost;             // a file for standard input; "" for the console
    std::string stdoutHost;            // a file for standard output; "" for the console
    bool keepTimes = false;            // the time-stamp rule applies after each good run
    std::vector<std::string> problems; // what was refused, shown in the console
    bool fatal = false;                // nothing can run at all
};

// Builds the plan for "OUT IN TOOL ARGS..." in the current directory. The
// private directory must exist; it receives the links and converted texts.
Plan MakePlan(const std::string& out, const std::string& in, const std::vector<std::string>& command,
              const std::string& privateDirectory);

// The argument vector of one run (files index, or -1 for the options only).
std::vector<std::string> RunArguments(const Plan& plan, int fileIndex);

// "CR LF" to "LF", for texts GNU RCS reads.
std::string UnixLineEnds(const std::string& text);
// The host path of an executable found on PATH ("" when there is none).
std::string FindOnPath(const std::string& tool);
