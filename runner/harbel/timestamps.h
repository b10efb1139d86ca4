// After a run that left the working file and the RCS file in step, their
// last-write times are made equal, so that the suggestions of check in and
// check out do not offer the file again.
#pragma once

#include <ctime>
#include <string>

// Moves the older of the two files' last-write times forward to the newer
// one's; never moves a time back. false when either file is missing.
bool KeepTimesTogether(const std::string& workingHost, const std::string& rcsHost);

// After rcs -l or -u, which changes no revision: a pair that was in step
// before (the same time as the suggestions compare it, whole seconds in
// steps of two) is kept together; otherwise the RCS file gets its earlier
// time back, so that an edited working file still looks newer and a stale
// one older. rcsBefore is the RCS file's last-write time before the run.
bool KeepTimesAfterLock(const std::string& workingHost, const std::string& rcsHost,
                        const struct timespec& rcsBefore, const struct timespec& workingBefore);
