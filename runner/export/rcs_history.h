// What GNU RCS says of an RCS file's history: rlog's revisions (number,
// date, author, state) and symbolic names, read from its output. A file that
// rlog cannot read is damaged; its words say why.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

struct RcsRevision {
    std::string number;
    std::time_t date = 0;  // UTC, whole seconds
    std::string author;
    bool dead = false;     // state "dead": the file is gone in that revision
};

struct RcsSymbol {
    std::string name;
    std::string number;  // a revision, or a branch (an odd count of numbers)
};

struct RcsHistory {
    std::string expansion;  // the keyword substitution, "kv" unless set
    std::vector<RcsRevision> revisions;
    std::vector<RcsSymbol> symbols;
    std::string problem;  // "" when rlog read the file whole
};

// The history as rlog's output shows it; problem set when the output does
// not hold as many revisions as it says it has.
RcsHistory ParseRlog(const std::string& output);
// rlog of each of the files (paths GNU RCS reads as RCS files with -x,v),
// on as many threads; done(count) after each file. Stops early on a stop.
std::vector<RcsHistory> ReadHistories(const std::string& rlogPath, const std::vector<std::string>& files,
                                      unsigned threads, const std::function<void(std::size_t)>& done);
// Whether the revision number lies on a branch (more than two numbers).
bool OnBranch(const std::string& number);
// The branch a revision lies on ("1.2.1" for 1.2.1.3; "" on the trunk).
std::string BranchOf(const std::string& number);
