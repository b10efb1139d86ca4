// The state of every file of a project, from one pass: one listing of each
// directory, the file times the listings give, and one reading of each RCS
// file's header. No tool is run and no file is written.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "runner/rcs_header.h"

// The words a file's state is told in; a file may carry several.
enum class FileState {
    UpToDate,           // the times are in step
    Changed,            // the working file is newer than its RCS file
    TouchedNotChanged,  // newer, but its text is its head revision's (a comparison said so)
    OutOfDate,          // the working file is older
    Missing,            // an RCS file without a working file
    New,                // a working file without an RCS file, passing the project's filter
    LockedByYou,
    LockedByOthers,
    WritableNotLocked,  // a writable working file strict locking will refuse to check in
    Binary,             // expand @b@
    NotRcsFile,         // the header cannot be read
    Damaged,            // a tool refused the RCS file
    NotRegularFile,     // a FIFO, a device or a socket
    LockFile,           // a lock file GNU RCS left
    Count
};

// The word for each state as the counts under the list name it.
const char* StateName(FileState state);

// What a tool run on the file found, kept by the window beside the pass.
struct FileMarks {
    std::string damage;  // the tool's words about the damaged RCS file; "" for none
    // A comparison found the text equal to its head revision, while the
    // files had these times.
    bool textEqual = false;
    std::time_t equalWorkTime = 0, equalRcsTime = 0;
};

struct FileStatus {
    std::string item;  // the working name, as the lists show it
    bool hasRcs = false;
    bool hasWork = false;
    DosFileInfo rcs;   // the RCS file's entry, when hasRcs
    DosFileInfo work;  // the working file's entry, when hasWork
    bool headerRead = false;  // the header was read as an RCS file's
    RcsHeader header;
    std::string lockFileAge;  // a lock file's: "3 min old"
    bool lockFile = false;
    FileMarks marks;
};

// The files of the project in the lists' order (by name without regard to
// case): every RCS file of the RCS directory (the lock files GNU RCS left
// among them), and every working file without one that passes the filter
// (mode and specs as the project has them). False when the RCS directory
// cannot be listed.
bool ReadProjectStatus(const std::string& rcsDir, const std::string& workDir, unsigned mode,
                       const std::string& fileSpecs, std::vector<FileStatus>* files);

// The user whose locks are "yours": LOGNAME, else USER, as GNU RCS takes it.
std::string LockingUser();

// The states of a file, in the order they are told.
std::vector<FileState> StatesOf(const FileStatus& file, const std::string& user);
// The file's state in words: "changed, locked by you".
std::string StateText(const FileStatus& file, const std::string& user);
// Who holds the file's locks: "ann, bob" (each once, in the file's order).
std::string LockersText(const FileStatus& file);

// The damage a tool's words tell of the RCS file of that name (on disk):
// GNU RCS names a file it cannot read with the line it stopped at
// ("rlog: C:\p\RCS\a.c,v:24: unexpected end of file"). "" when the words
// tell of something else (a lock held by another, a missing working file).
std::string DamageIn(const std::string& reason, const std::string& rcsName);
