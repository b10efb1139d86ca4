// New files whose content is binary (runner/binary_files.h) get their RCS
// files from rcs -i -kb before ci checks them in, so that their bytes come
// back from every check-out as they went in. Text files take the road they
// always took.
#pragma once

#include <string>
#include <vector>

#include "operations/job_run.h"

// The list of the binary files for rcs -i, beside ci's own job files.
constexpr const char* KbListFile = "kb.fil";

// The items of the list whose working files (in the working directory) are
// binary, in the list's order.
std::vector<std::string> BinaryItems(HWND list);

// The runner command line that creates the RCS files of the listed binary
// files, with the description that ci is given too.
std::string BinaryInitCommandLine();

// Creates the RCS files of the binary items with -kb, in one run. The
// console's caption names them. An item whose RCS file that run did not make
// is left out of ci's list (the runner has told why), so that it is never
// checked in as text: ci's job files are written again without it. False
// when nothing is left for ci to do (the runner did not run, or no file is
// left), after which OK ends without running ci.
bool CreateBinaryRcsFiles(HWND dialog, JobRun& job, HWND selected, const std::vector<std::string>& binary,
                          int commentField);
