// The Status window: every file of the current project in one list, with
// its state in words, its head revision, who holds its locks and the two
// files' last-write times, from one pass that runs no tool; from the list
// the user chooses files and checks them in, out or locks them, compares
// their texts or has GNU RCS verify their RCS files.
#pragma once

#include "platform/windows.h"
#include "services/resource_ids.h"

// Control ids of the "Status" template.
constexpr int StatusList = IDC_STATUS_LIST;
constexpr int StatusWorkDir = IDC_STATUS_WORK_DIR;
constexpr int StatusRcsDir = IDC_STATUS_RCS_DIR;
constexpr int StatusCounts = IDC_STATUS_COUNTS;
constexpr int SuggestChangedTextBox = IDC_SUGGEST_CHANGED_TEXT_BOX;
constexpr int StatusCheckInButton = IDC_STATUS_CHECK_IN_BUTTON;
constexpr int StatusCheckOutButton = IDC_STATUS_CHECK_OUT_BUTTON;
constexpr int StatusLockButton = IDC_STATUS_LOCK_BUTTON;
constexpr int StatusCompareButton = IDC_STATUS_COMPARE_BUTTON;
constexpr int StatusVerifyButton = IDC_STATUS_VERIFY_BUTTON;

BOOL STATUSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
