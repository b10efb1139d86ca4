// History: the log of one RCS file, long or short, in the text viewer.
#pragma once

#include <string>

#include "operations/operation_dialog.h"
#include "services/resource_ids.h"

// Control ids of the "History" template beyond the frame's.
constexpr int LongFormatBox = IDC_LONG_FORMAT_BOX;

// The report: "rlog.tmp" on the command line, "RLOG.TMP" for the viewer
// (the same file to DOS), in the scratch directory.
constexpr const char* HistoryOutput = "rlog.tmp";
constexpr const char* HistoryReport = "RLOG.TMP";

BOOL HISTORYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The runner command line of OK: the whole log, or with -t only the header
// and the description.
std::string HistoryCommandLine(bool longFormat, const std::string& rcsDir,
                               const std::string& fileName);
