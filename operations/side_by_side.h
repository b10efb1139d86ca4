// Side by side: the two texts Diff compares, in two columns of aligned
// rows with the changed, added and removed lines marked, scrolled together,
// moved through change by change (Alt+Down, Alt+Up, the Changes menu), with
// Find and Copy. The rows are rcsdiff's own differences (diff_alignment.h).
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"
#include "services/resource_ids.h"

constexpr const char* SideBySideTemplate = "SideBySide";
constexpr int SideBySideView = IDC_SIDE_VIEW;  // the "DiffView" control
constexpr int LeftLabel = IDC_LEFT_LABEL;
constexpr int RightLabel = IDC_RIGHT_LABEL;
constexpr int ChangeStatus = IDC_CHANGE_STATUS;
constexpr int NextChangeCommand = IDM_NEXT_CHANGE;
constexpr int PreviousChangeCommand = IDM_PREVIOUS_CHANGE;

struct SideBySideTexts {
    std::string left, right;  // the bytes of the two texts
    std::vector<DIFFBLOCK> blocks;
    std::string leftLabel, rightLabel;  // what each column shows ("Revision 1.1")
    std::string caption;
};

// Opens the window, modal, owned by the owner, at its first change. Gives 1.
int OpenSideBySide(HWND owner, const SideBySideTexts& texts);
// The line under the columns: where the current change is among them, and
// how the texts' line ends differ where they do.
std::string ChangeStatusText(long long current, long long count, const std::string& leftEnds,
                             const std::string& rightEnds);

BOOL SIDEBYSIDEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
