// Which files a run of the tool did, judged from the files themselves: one
// run covers many files, and its exit status only says whether all went
// well. Taken before and after the run.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

// What the time-stamp rule follows, and so what a file must show.
enum class TimeRule {
    None,
    AfterCheckIn,   // ci -l or -u: the RCS file rewritten, the working file kept
    AfterCheckOut,  // co: the working file written
    AfterLock,      // rcs -l or -u: the RCS file rewritten
};

// One file as the host has it: enough to tell whether it was written.
struct FileState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {};
    struct timespec changed = {};
};

FileState StateOf(const std::string& hostPath);
// The file is there after and was created, replaced or changed meanwhile.
bool Written(const FileState& before, const FileState& after);

// Whether the run did this file, by the rule's evidence.
bool FileDone(TimeRule rule, const FileState& rcsBefore, const FileState& rcsAfter,
              const FileState& workingBefore, const FileState& workingAfter);

// What a run of a GNU RCS tool said, line by line as the console shows it:
// its complaints ("co: <file>: <what>", warnings too) and whether it
// stopped at a fatal one ("co aborted"), which leaves every file after that
// one undone. Bounded: a tool that talks without end keeps only its first
// complaints.
class ToolWords {
public:
    explicit ToolWords(const std::string& toolName);
    void feed(const std::string& shown);
    // The last line, when it has no line end.
    void finish();
    bool aborted() const { return aborted_; }
    const std::vector<std::string>& complaints() const { return complaints_; }

private:
    void line(std::string text);
    std::string prefix_;     // "co: "
    std::string abortLine_;  // "co aborted"
    std::string partial_;
    bool aborted_ = false;
    std::vector<std::string> complaints_;
};

// Why a file was not done, in the tool's words: the complaints that name
// its RCS file as the console shows it, or its working file as a word of
// its own; for a file that ran alone, everything the tool complained of.
// "" when the tool said nothing that can be told apart.
std::string ToolReason(const ToolWords& words, const std::string& shownRcsPath, const std::string& workingName,
                       bool alone);
