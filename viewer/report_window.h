// The report window: a report of any size, whole, in a sizable window of
// its own with Copy, Select All, Find and Find next, in the viewer's font
// and tab stops. The viewer offers it for a report it had to cut; the
// windows beyond the viewer's are built on it: a caller that has a text
// (any number of lines, CR LF, LF or a lone CR between them) opens it with
// OpenReportWindow, one that has a file with OpenReportWindowOnFile.
#pragma once

#include <string>

#include "platform/windows.h"
#include "services/resource_ids.h"

constexpr const char* ReportWindowTemplate = "ReportWindow";
constexpr int ReportTextId = IDC_REPORT_TEXT;  // the "ReportView" control
constexpr int ReportCopyCommand = IDM_COPY;
constexpr int ReportSelectAllCommand = IDM_SELECT_ALL;

// Opens the window on the text (UTF-8) with that caption and help keyword,
// modal, owned by the owner. Gives 1.
int OpenReportWindow(HWND owner, const std::string& text, const std::string& title,
                     const std::string& helpKeyword);
// The same on a file's whole content, its bytes shown as the viewer shows
// them (ReportText); a file that cannot be read gives "Cannot open file
// %s." and opens nothing: 0.
int OpenReportWindowOnFile(HWND owner, const std::string& fileName, const std::string& title,
                           const std::string& helpKeyword);
// The commands that every window showing a report answers alike, on its
// text control: Copy, Select All, Find and Find next, Help at the keyword,
// and OK or Cancel, which end it with 1. False for any other command.
bool ReportWindowCommand(HWND dialog, HWND text, int id, const std::string& helpKeyword);
// A file's bytes, whole: false when it cannot be opened or read.
bool ReadWholeFile(const std::string& fileName, std::string* bytes);

BOOL REPORTWINDOWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
