// The time-stamp rule, applied to each file a run did, so that the
// suggestions of check in and check out do not offer it again. An RCS
// directory may be shared (a team's, a CVS repository): the rule changes
// only what is the user's own, the working file, which takes the RCS
// file's time; it never changes the time of an RCS file that the tool did
// not rewrite, and gives an RCS file whose rewrite only recorded or removed
// a lock its time from before the run. Times are set on the entries
// themselves: a link is left alone.
#pragma once

#include <string>
#include <vector>

#include "runner/harbel/outcome.h"

// An entry whose time the rule did not set.
struct TimeNotSet {
    std::string hostPath;
    bool link = false;  // a link, left alone
    int error = 0;      // otherwise why the time could not be set (errno)
};

// After ci -l or -u: the working file takes the RCS file's time. After co:
// an RCS file that co rewrote (a lock recorded or removed) gets its time
// back, then the working file takes it. After rcs -l or -u: an RCS file
// that was rewritten gets its time back, and the working file keeps its
// own, so that the pair stays as it was. The entries the rule could not
// set are added to notSet.
void ApplyTimeRule(TimeRule rule, const std::string& workingHost, const std::string& rcsHost,
                   const FileState& rcsBefore, const FileState& rcsAfter, std::vector<TimeNotSet>* notSet);
