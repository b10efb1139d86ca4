// Running the planned command: the tool over the files in batches, one
// after another; its output shown (and written to OUT) as it comes; each
// file the run did brought under the time-stamp rule. A run that the tool
// gave up part way (GNU RCS stops the whole run at a damaged RCS file) has
// the files it did not reach run again: the first of them alone, the rest
// in a batch of their own, so that one bad file costs only itself. What
// became of every file is kept for the program. A run can be advanced
// without waiting, so that the console window can come up while the tool
// already works.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runner/harbel/plan.h"
#include "runner/harbel/session.h"
#include "runner/shared/run_outcome.h"

// The runner's own failures, beside the tool's exit codes.
constexpr int ExitBadInput = 2;
constexpr int ExitToolNotFound = 127;
// The tool did its work, but a time (or a path in a working file's
// keywords) that the runner had to set afterwards could not be set.
constexpr int ExitNotBroughtInStep = 3;
// rcsdiff's exit code for texts that differ: its result, not a failure.
constexpr int DifferencesFound = 1;

struct ToolRun;

// What became of one planned file.
enum class FileResult { NotRun, Done, NotDone };
struct FileOutcome {
    FileResult result = FileResult::NotRun;
    std::string reason;  // for NotDone
};

struct CommandRun {
    CommandRun();
    ~CommandRun();

    Plan plan;
    std::vector<Batch> batches;  // none: nothing to run
    SessionHost host;
    int signalFd = -1;
    bool pseudoTerminal = false;  // the tool runs behind a terminal (a console may show it)
    bool keyboardInput = false;   // its standard input is that terminal
    bool keyboardNeverComes = false;  // no window will give it keys: it gets end of input
    int outputFile = -1;          // OUT when it is a file
    std::string outputName;       // OUT as the command line gave it
    int outputError = 0;          // the first failed write to OUT (errno)
    // --errors=FILE: the tool's standard error goes to this file as well as
    // to the console (rcsdiff's header lines, for the program's report).
    int errorsFile = -1;
    std::string errorsName;       // as the command line gave it
    std::string errorsHost;
    int stopSignal = 0;           // a signal, or SIGHUP for a closed window
    int status = 0;               // the first failure's exit code
    bool differences = false;     // rcsdiff found differences (its result, no failure)

    // One per planned file, once the first batch has started.
    std::vector<FileOutcome> outcomes;
    // Why the files that never got to the tool did not (the runner's own words).
    std::string notRunReason;

    std::size_t nextBatch = 0;
    std::unique_ptr<ToolRun> current;
};

// Keeps the first failure's exit code.
void Fail(CommandRun& run, int code);
// The runner's exit code: the first failure's, else the tool's result
// (rcsdiff's 1 for differences), else 0.
int ExitCode(const CommandRun& run);
// Runs the command on: with wait, until it is over; without, only as far as
// it gets without waiting. True when it is over. With a wake descriptor the
// wait also ends when that is readable, and no new batch is started
// meanwhile (the caller has a thread at work that a fork must not meet).
bool Advance(CommandRun& run, bool wait, int wakeFd = -1);
// The tool's terminal when it is there to read keys from (-1 otherwise).
int KeyboardDescriptor(const CommandRun& run);
// The files of the command that were not done, each with why, once it is
// over: those the runner refused, those the tool refused, those that were
// never run.
std::vector<NotDoneFile> NotDoneFiles(const CommandRun& run);
// Counts the files done as not done after all (their product was lost).
void NotDone(CommandRun& run, const std::string& reason);
