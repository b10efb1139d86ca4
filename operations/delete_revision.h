// Delete revision: rcs -o on one RCS file, proposing its head revision.
#pragma once

#include <string>

#include "operations/operation_dialog.h"

BOOL DELETEREVISIONDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The runner command line of OK (the revision already reduced to its first
// word).
std::string DeleteRevisionCommandLine(const std::string& revision, const std::string& rcsDir,
                                      const std::string& fileName);
