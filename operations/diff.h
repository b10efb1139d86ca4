// Diff: two revisions of an RCS file, or one and the working file, compared
// by rcsdiff; equal texts are said in a message, differences shown in the
// text viewer.
#pragma once

#include <string>
#include <vector>

#include "operations/operation_dialog.h"
#include "services/resource_ids.h"

// Control ids of the "Diff" template beyond the frame's.
constexpr int RevisionOneField = RevisionField;  // 20
constexpr int RevisionTwoField = IDC_REVISION_TWO_FIELD;
constexpr int SideBySideButton = IDC_SIDE_BY_SIDE_BUTTON;

// The report, in the working directory, and what rcsdiff writes to its
// standard error there (its header lines), put above the differences.
constexpr const char* DiffReport = "rcsdiff.tmp";
constexpr const char* DiffHeader = "rcsdiff.hdr";

BOOL DIFFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The "Side by side" button: the texts the fields name, in the comparison
// program of the settings or in the program's own window. The dialog stays
// open.
void CompareSideBySide(HWND dialog);

// The runner command line of OK and the message that an empty result gives,
// for the two revisions (already reduced to their first words; either may
// be empty), the RCS path and the file name.
struct DiffCommand {
    std::string commandLine;
    std::string equalMessage;
    std::string differMessage;  // for binary files, whose differences are not shown
};
DiffCommand DiffCommandLine(const std::string& revisionOne, const std::string& revisionTwo,
                            const std::string& rcsPath, const std::string& fileName);

// The viewer's caption: the file and the revisions compared as rcsdiff's
// header names them ("Diff report of [a.c 1.1 - 1.2]", a revision against
// the working file "[a.c 1.2 - working file]"); "[a.c]" when it names
// none.
std::string DiffCaption(const std::string& fileName, const std::string& header);
// The revisions a header of rcsdiff says it retrieved, in order.
std::vector<std::string> RetrievedRevisions(const std::string& header);
