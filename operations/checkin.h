// Check in: new revisions of working files, or first check-ins in New mode.
#pragma once

#include <string>

#include "operations/operation_dialog.h"
#include "services/resource_ids.h"

// Control ids of the "Checkin" template beyond the frame's.
constexpr int CommentLabel = IDC_COMMENT_LABEL;
constexpr int SymbolicNameField = IDC_SYMBOLIC_NAME_FIELD;
constexpr int NewCheckBox = IDC_NEW_CHECK_BOX;
constexpr int LockAfterCheckInBox = IDC_LOCK_AFTER_CHECK_IN_BOX;
constexpr int ForceCheckInBox = IDC_FORCE_CHECK_IN_BOX;
// Hidden unless the field offers the comment of a check in that failed.
constexpr int KeptCommentNote = IDC_KEPT_COMMENT_NOTE;

// The job files of ci, in the working directory: the list of the RCS files,
// and the comment (the log message, or in New mode the description).
constexpr const char* CiListFile = "ci.fil";
constexpr const char* CiTextFile = "ci.txt";

BOOL CHECKINDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Lists the RCS directory into list 21, empties list 133, then moves every
// file whose working file passes the project's file-pattern filter and is newer than its
// RCS file into list 133; files failing the filter or without a working file
// are dropped from both.
void CheckInSuggest(HWND dialog, const std::string& rcsDir, const std::string& workDir,
                    HWND available, HWND selected, const std::string& pattern, unsigned mode,
                    const std::string& fileSpecs);

// Whether a listed file passes the project's file-spec filter (mode and
// list), as the suggestion and New mode apply it.
bool PassesFileFilter(const DlgDirEntry& entry, unsigned mode, const std::string& fileSpecs);

// The runner command line of OK (the symbolic name already reduced to its
// first word).
std::string CheckInCommandLine(bool newMode, const std::string& symbolicName, bool lock,
                               bool force);
