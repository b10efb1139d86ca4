// The runner's side of the outcome report (runner/shared/run_outcome.h).
#pragma once

#include <string>

#include "runner/shared/run_outcome.h"

// Writes the report at the host path afresh: whatever stands at the name
// goes as an entry first, and the file is made new, never through a link.
// False when it cannot be written whole (it is removed then).
bool WriteOutcomeReport(const std::string& hostPath, const RunOutcome& outcome);
