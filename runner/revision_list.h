// The revisions of an RCS file as a list to choose from: each revision's
// date, author, state, symbolic names and the first line of its log, read
// from the RCS file itself in one read (GNU RCS's layout and the classic
// one alike), with no tool run.
#pragma once

#include <string>
#include <vector>

struct RcsRevisionEntry {
    std::string revision;
    std::string date;    // "2027/01/04 14:35:46" (UTC, as rlog shows it)
    std::string author;
    std::string state;
    std::vector<std::string> names;  // the symbolic names that stand for it
    std::string logLine;             // the first line of its log message
};

// No RCS file larger than this is read for its revisions.
constexpr std::size_t RevisionListReadLimit = std::size_t(1) << 30;

// The revisions the bytes of a whole RCS file hold, newest first (by date;
// revisions of one date in the file's order). False, with why in *problem,
// when the bytes are no RCS file or a damaged one: nothing is given then.
bool RevisionListFromBytes(const std::string& bytes, std::vector<RcsRevisionEntry>* revisions,
                           std::string* problem);

// The same for the RCS file at the DOS path, read whole in one read; a FIFO
// or a device is refused without blocking. False, with why in *problem.
bool ReadRevisionList(const std::string& rcsPath, std::vector<RcsRevisionEntry>* revisions,
                      std::string* problem);
