// The program's side of the runner's outcome report (run_outcome.h).
#pragma once

#include <string>
#include <vector>

#include "runner/shared/run_outcome.h"

// The report the runner (its process id) left at RunOutcomePath; false
// when there is none of that runner's, or it is not whole.
bool ReadRunOutcome(long runner, RunOutcome* outcome);
// "These files were not done:" and one line per file ("name: reason"), as
// many as a message box can show; a command that ran nothing in one line.
std::string NotDoneMessage(const std::vector<NotDoneFile>& files);
// Kept for LastRunNotDone (runner.h).
void KeepLastNotDone(std::vector<NotDoneFile> files);
