// A temporary world for the runner: HOME (drive C:) in a fresh directory,
// a project with a working directory and an RCS directory of a given name,
// and the real harbel program started in it as the program starts it.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "runner/shared/run_outcome.h"

struct HarbelRun {
    int status = -1;        // harbel's exit code
    std::string output;     // what it showed (windowless: its standard output)
};

class HarbelWorld {
public:
    explicit HarbelWorld(const std::string& rcsDirectoryName = "RCS");
    ~HarbelWorld();

    std::string tmp() const { return root_; }  // TMPDIR, where runners keep their private directories
    std::string home() const { return root_ + "/home"; }
    std::string work() const { return home() + "/proj"; }          // host path
    std::string rcsDir() const { return work() + "/" + rcsName_; }  // host path
    std::string dosRcsDir() const { return "C:\\proj\\" + rcsName_; }
    std::string dosRcs(const std::string& name) const { return dosRcsDir() + "\\" + name; }
    std::string semaphore() const { return home() + "/_VERDEX.SEM"; }
    // What the last runner reported of its command; a test fails when it
    // left no whole report.
    RunOutcome outcome() const;

    void write(const std::string& hostPath, const std::string& text) const;
    std::string read(const std::string& hostPath) const;
    // Reads a report and removes it, as the program does: the runner makes
    // every output file new.
    std::string take(const std::string& hostPath) const;
    bool exists(const std::string& hostPath) const;
    // A list file in the working directory: one DOS RCS path per line, CR LF.
    void writeList(const std::string& listName, const std::vector<std::string>& names) const;

    // Creates the busy file, runs "harbel --show=1 WORDS..." in dir (the
    // working directory by default) and waits for it.
    HarbelRun run(const std::vector<std::string>& words, const std::string& dir = "") const;
    // Starts it and returns at once; the caller ends it.
    pid_t start(const std::vector<std::string>& words, int outputFd = -1, int showState = 1) const;
    // A file-size limit (bytes, as "ulimit -f" sets it) for the runs that follow; 0: none.
    long fileSizeLimit = 0;

    // Checks a working file in as revision 1.1 (unlocked, working file kept).
    void checkedIn(const std::string& name, const std::string& text) const;
    // Checks the file out locked (the working file stays writable).
    void lockedOut(const std::string& name) const;
    // Checks out locked, changes the text, checks in the next revision (-u).
    void revised(const std::string& name, const std::string& text) const;
    // Names of the entries in a directory, sorted.
    std::vector<std::string> entries(const std::string& hostDir) const;

private:
    std::string root_;
    std::string rcsName_;
};

// Polls the condition until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds);
// Nanosecond last-write time of a host file.
struct timespec ExactWriteTime(const std::string& hostPath);
bool SameTime(const struct timespec& a, const struct timespec& b);
// Sets a file's last-write time some seconds into the past.
void AgeFile(const std::string& hostPath, int seconds);
// Runs a program (no shell) and gives what it printed.
std::string Capture(const std::vector<std::string>& words);
// The RCS log of a file, through rlog itself.
std::string RcsLog(const std::string& rcsHostPath);
