// Annotate: a revision of an RCS file (the head, or one chosen), every line
// with the revision, author and date that last changed it, in the report
// window. The runner runs the annotator ("annotate") into a report in the
// scratch directory, which goes as soon as it has been read.
#pragma once

#include <string>

#include "operations/operation_dialog.h"

// The report, in the scratch directory.
constexpr const char* AnnotateReport = "annotate.tmp";

BOOL ANNOTATEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The runner command line of OK: the revision (already reduced to its
// first word), or the one a check-out gives when it is empty.
std::string AnnotateCommandLine(const std::string& revision, const std::string& rcsPath);
// The report window's caption: "Annotation of [a.c - revision 1.4]", or
// "[a.c - latest revision]" for none.
std::string AnnotateTitle(const std::string& fileName, const std::string& revision);
