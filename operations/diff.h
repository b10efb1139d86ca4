// Diff: two revisions of an RCS file, or one and the working file, compared
// by rcsdiff; equal texts are said in a message, differences shown in the
// text viewer.
#pragma once

#include <string>

#include "operations/operation_dialog.h"

// Control ids of the "Diff" template beyond the frame's.
constexpr int RevisionOneField = RevisionField;  // 20
constexpr int RevisionTwoField = 30;

// The report, in the working directory.
constexpr const char* DiffReport = "rcsdiff.tmp";

BOOL DIFFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The runner command line of OK and the message that an empty result gives,
// for the two revisions (already reduced to their first words; either may
// be empty), the RCS path and the file name.
struct DiffCommand {
    std::string commandLine;
    std::string equalMessage;
};
DiffCommand DiffCommandLine(const std::string& revisionOne, const std::string& revisionTwo,
                            const std::string& rcsPath, const std::string& fileName);
