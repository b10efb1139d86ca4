// One read of an RCS file's header: the fields before its revisions, as
// GNU RCS writes them ("locks" alone on its line, each pair on a line of
// its own, "; strict;", "expand @b@;") and as the classic layout has them
// (keywords padded to nine characters, pairs and fields on one line). The
// head revision and lock readers (runner.h, file_operations.h) give their
// results from the same reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/windows.h"

struct RcsLock {
    std::string user;
    std::string revision;
};

struct RcsHeader {
    std::string head;             // the head field ("" in "head;", a file without revisions)
    std::string branch;           // the default branch, "" when there is none
    std::vector<RcsLock> locks;   // in the file's order
    bool strict = false;          // strict locking
    std::string expand;           // the keyword substitution ("b": binary); "" for the default
    // What ReadHeadRevision gives: the head, or the latest revision of the
    // default branch.
    std::string defaultRevision;
};

// What the bytes say: an RCS header, no RCS header (as the lock reader
// finds it: the bytes are no header up to its locks), or, unless the bytes
// are complete (the whole file, or all that will be read), that more bytes
// are needed (an empty optional). Fields after the locks that cannot be
// read end the reading there: what came before stands.
std::optional<bool> RcsHeaderFromBytes(const std::string& headerBytes, bool complete, RcsHeader* header);

// The header of an open file, read from its start in growing steps and
// never beyond what it needs (16 MB at most): true for an RCS header.
// firstRead: the first step, at most 4 KB; the size of a file known to be
// smaller reads it in one call.
bool ReadRcsHeader(HFILE file, RcsHeader* header, std::size_t firstRead = 4096);

// ---- What the readers share -------------------------------------------------------
// Reads a file from its start in growing steps (first bytes, then at least
// 4 KB, twice as many each time) until answer(bytes, complete) gives a
// value; complete: the file has ended, or limit bytes are read. A read
// error ends the bytes where they stand.
template <class Answer>
auto ReadHeaderInSteps(HFILE file, std::size_t first, std::size_t limit, Answer answer) {
    std::string bytes;
    for (std::size_t want = first;; want = want < 4096 ? 4096 : want * 2) {
        const std::size_t had = bytes.size();
        bytes.resize(want);
        int got = _lread(file, bytes.data() + had, static_cast<unsigned>(want - had));
        if (got < 0) got = 0;
        bytes.resize(had + static_cast<std::size_t>(got));
        if (auto value = answer(bytes, bytes.size() < want || want >= limit)) return *value;
    }
}

// ---- The scanner the readers share ------------------------------------------------
namespace rcsheader {

enum class Scan { Ok, NeedMore, NotRcs };

// A cursor over the header's words.
struct Cursor {
    const std::string& bytes;
    std::size_t pos = 0;

    Scan skipBlanks();
    // The next word, or "" at a separator; NeedMore when the bytes end
    // inside it (it may go on); NotRcs at a control character.
    Scan word(std::string* out);
    // The separator c next, after blanks.
    Scan expect(char c);
    // An "@...@" string next (its "@@" one "@").
    Scan string(std::string* out);
    bool at(char c) const { return pos < bytes.size() && bytes[pos] == c; }
};

// From "head" to the end of the locks phrase (the cursor after its ";"),
// filling head, branch and locks.
Scan ReadThroughLocks(Cursor& h, RcsHeader* header);
// From there to the first revision or the description: strict, expand.
Scan ReadAfterLocks(Cursor& h, RcsHeader* header);

}  // namespace rcsheader
