// Which files a run of the tool did, judged from the files themselves: one
// run covers many files, and its exit status only says whether all went
// well. Taken before and after the run.
#pragma once

#include <sys/stat.h>

#include <string>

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
