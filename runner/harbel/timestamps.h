// After a run that left the working file and the RCS file in step, their
// last-write times are made equal, so that the suggestions of check in and
// check out do not offer the file again.
#pragma once

#include <string>

// Moves the older of the two files' last-write times forward to the newer
// one's; never moves a time back. false when either file is missing.
bool KeepTimesTogether(const std::string& workingHost, const std::string& rcsHost);
