/*
 * Runs a modal window that shows two texts in a column view and walks through their differences.
 * OpenSideBySide parks the caller's texts in Shown and starts the dialog; WM_INITDIALOG then leads
 * to Open, which fills the labels, hands the converted texts and their blocks to the view control
 * and goes to the first change. After that, commands and the view's own notifications end in
 * ShowStatus, which asks the view where it stands and rewrites the status line. Shown and the
 * line-end texts are shared by the whole unit, so it serves one opening at a time.
 */
#include "operations/side_by_side.h"

#include <array>

#include "operations/diff_alignment.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"
#include "viewer/report_window.h"
#include "viewer/text_viewer.h"
#include "viewer/window_layout.h"

namespace {

constexpr int DividerId = IDC_SIDE_DIVIDER;

// The texts of the opening under way.
const SideBySideTexts* Shown = nullptr;
std::string LeftEnds, RightEnds;

constexpr std::array<TiedControl, 7> SideBySideLayout = {{
    {LeftLabel, Across::LeftHalf, Down::Top},
    {RightLabel, Across::RightHalf, Down::Top},
    {SideBySideView, Across::Stretch, Down::Stretch},
    {ChangeStatus, Across::Stretch, Down::Bottom},
    {DividerId, Across::Stretch, Down::Bottom},
    {IDOK, Across::Centre, Down::Bottom},
    {IDHELP, Across::Centre, Down::Bottom},
}};

HWND View(HWND dialog) { return GetDlgItem(dialog, SideBySideView); }

void ShowStatus(HWND dialog) {
    const auto current = static_cast<long long>(SendMessage(View(dialog), DVM_GETCHANGE, 0, 0));
    const auto count = static_cast<long long>(SendMessage(View(dialog), DVM_GETCHANGECOUNT, 0, 0));
    SetDlgItemText(dialog, ChangeStatus, ChangeStatusText(current, count, LeftEnds, RightEnds).c_str());
}

void Open(HWND dialog) {
    static const HACCEL keys = LoadAccelerators(GetAppInstance(), SideBySideTemplate);
    SetDialogAccelerators(dialog, keys);
    SetWindowText(dialog, Shown->caption.c_str());
    SetDlgItemText(dialog, LeftLabel, Shown->leftLabel.c_str());
    SetDlgItemText(dialog, RightLabel, Shown->rightLabel.c_str());
    ApplyViewerFont(View(dialog), Settings.FontName);
    ApplyViewerTabStops(View(dialog), Settings.TabStop);
    // The bytes as the viewer shows them; lines stay where they were.
    const std::string left = ReportText(Shown->left.data(), Shown->left.size());
    const std::string right = ReportText(Shown->right.data(), Shown->right.size());
    // Taken from the original bytes, not from the converted left and right, and kept for every
    // later ShowStatus.
    LeftEnds = LineEnds(Shown->left);
    RightEnds = LineEnds(Shown->right);
    // The structure only points into left and right, which end with Open, and into the caller's
    // blocks.
    DIFFCOLUMNS columns{left.data(), left.size(), right.data(), right.size(), Shown->blocks.data(), Shown->blocks.size()};
    SendMessage(View(dialog), DVM_SETCOLUMNS, 0, reinterpret_cast<LPARAM>(&columns));
    TakeWindowLayout(dialog, SideBySideLayout);
    // Sent directly rather than through MoveToChange, so texts without changes open without a
    // beep.
    SendMessage(View(dialog), DVM_NEXTCHANGE, 0, 0);
    ShowStatus(dialog);
}

// A negative answer from the view means there was no change to go to; the status line is written
// again either way.
void MoveToChange(HWND dialog, bool next) {
    if (SendMessage(View(dialog), next ? DVM_NEXTCHANGE : DVM_PREVCHANGE, 0, 0) < 0) MessageBeep(0);
    ShowStatus(dialog);
}

BOOL Command(HWND dialog, int id, WORD notification) {
    switch (id) {
    case SideBySideView:
        // The view's current change can also move without a menu command or key, and the status
        // line follows it here.
        if (notification == DVN_CHANGE) ShowStatus(dialog);
        return FALSE;
    case NextChangeCommand: MoveToChange(dialog, true); return TRUE;
    case PreviousChangeCommand: MoveToChange(dialog, false); return TRUE;
    default:
        return ReportWindowCommand(dialog, View(dialog), id, "Side by side") ? TRUE : FALSE;
    }
}

}  // namespace

// current counts from 0 and is negative while no change is current: with a count of 3, current 1
// gives "Change 2 of 3." and -1 gives "3 changes." A count of 0 decides first, whatever current
// is. An empty line-end text on either side leaves the second sentence out.
std::string ChangeStatusText(long long current, long long count, const std::string& leftEnds,
                             const std::string& rightEnds) {
    std::string status = count == 0   ? "No changes."
                         : current < 0 ? std::to_string(count) + (count == 1 ? " change." : " changes.")
                                       : "Change " + std::to_string(current + 1) + " of " + std::to_string(count) + ".";
    // Lines that look alike may differ only in how they end.
    if (!leftEnds.empty() && !rightEnds.empty() && leftEnds != rightEnds)
        status += " Line ends differ: " + leftEnds + " on the left, " + rightEnds + " on the right.";
    return status;
}

int OpenSideBySide(HWND owner, const SideBySideTexts& texts) {
    // Only the address is kept; it stays good because ModalDialog returns after the window has
    // closed.
    Shown = &texts;
    ModalDialog(GetAppInstance(), SideBySideTemplate, owner, SIDEBYSIDEDLGPROC);
    Shown = nullptr;
    return 1;
}

BOOL SIDEBYSIDEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Open(dialog);
        return TRUE;
    case WM_SIZE:
        FollowWindowSize(dialog, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
        return FALSE;
    case WM_COMMAND:
        // The control id comes in wParam and the notification code in the high word of lParam, the
        // 16-bit packing of WM_COMMAND.
        return Command(dialog, LOWORD(wParam), HIWORD(static_cast<std::uintptr_t>(lParam)));
    case WM_DESTROY:
        ForgetWindowLayout(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}
