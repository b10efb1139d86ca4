// The text viewer: the modal window in which every report is shown (a log,
// differences, a revision's contents, the lock list). A caller writes its
// report to a file, opens the viewer on it and deletes the file once the
// viewer has closed; what the user changes in the viewer is never saved.
#pragma once

#include <string>

#include "platform/windows.h"
#include "services/resource_ids.h"

// The viewer's three inputs, handed to it as its creation parameter by the
// caller that opens it: the file (a bare name is taken in the current
// directory), the window's caption and the help keyword of its Help
// button; and whether a file the viewer has to cut is also offered whole,
// in the report window, once the viewer shows. They live as long as the
// viewer's run.
struct ViewerInputs {
    std::string ViewerFileName;
    std::string ViewerTitle;
    std::string ViewerHelpKeyword;
    bool OfferWholeReport = false;
};
// What an open viewer was handed (nullptr before its opening).
const ViewerInputs* ViewerInputsOf(HWND viewer);

// The text control of the open viewer, 0 while no viewer is open. The
// Display preferences preview their font and apply their tab stops on it.
extern HWND ViewerTextControl;
// Set whenever the viewer opens; the text control's first notification
// removes the selection the dialog manager left, and clears it.
extern bool SelectionClearPending;

// What the viewer reaches in the rooms above its own, handed over by the
// program at start-up (InstallHooks, app/hooks.h). A hook left unset does
// nothing.
struct ViewerHookTable {
    // The Display command: the Display preferences, owned by the viewer.
    void (*openDisplayPreferences)(HWND viewer) = nullptr;
};
extern ViewerHookTable ViewerHooks;

// The template and the ids of the viewer.
constexpr const char* ViewerTemplate = "editwindow";
constexpr int ViewerTextId = IDC_VIEWER_TEXT;
constexpr int ViewerDividerId = IDC_VIEWER_DIVIDER;
constexpr int ViewerUndoCommand = IDM_UNDO;
constexpr int ViewerCutCommand = IDM_CUT;
constexpr int ViewerCopyCommand = IDM_COPY;
constexpr int ViewerPasteCommand = IDM_PASTE;
constexpr int ViewerClearCommand = IDM_CLEAR;
constexpr int ViewerSelectAllCommand = IDM_SELECT_ALL;
constexpr int ViewerDisplayCommand = IDM_PREF_DISPLAY;

// Files of this many bytes or more are loaded only up to LoadedBytesLimit.
constexpr long LoadedBytesLimit = 0xFFFE;
// Select All reaches this position at most.
constexpr int SelectAllEnd = 0x7FFF;

// Opens the viewer on the file, with that caption and help keyword, as a
// modal dialog owned by the owner (disabled until the viewer closes).
// Gives 1. With offerWholeReport, a file the viewer has to cut is also
// offered whole, in the report window, once the viewer shows. A viewer run
// otherwise gets its ViewerInputs in WM_INITDIALOG's lParam (none: nothing
// to show).
int OpenTextViewer(HWND owner, const std::string& fileName, const std::string& title,
                   const std::string& helpKeyword, bool offerWholeReport = false);

BOOL EDITWINDOWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Loads the file into the text control: 1 when the text was set, 0 after a
// failure message owned by the owner. A file of 65,535 bytes or more is
// loaded up to its first 65,534 bytes, after a warning. The text ends at a
// NUL; CR LF, a lone LF and a lone CR are line breaks; bytes that are not
// UTF-8 show as the Latin-1 letters of their values.
int LoadFileIntoControl(HWND owner, HWND control, const std::string& fileName);
// The file's length in bytes, -1 when it cannot be opened.
long ReportFileLength(const std::string& fileName);

// What a report file's bytes show as: the bytes up to the first NUL, with
// each byte that is not part of a well-formed UTF-8 letter turned into the
// UTF-8 of the Latin-1 letter it stands for.
std::string ReportText(const char* bytes, std::size_t count);

// The viewer's display settings, applied to a text control: the stock font
// that the FontTable gives for the name (redrawn at once), and a tab stop
// every N average characters for the leading decimal number N of the text
// (the control's default of 8 when N is 0 or below, or missing).
void ApplyViewerFont(HWND control, const std::string& fontName);
void ApplyViewerTabStops(HWND control, const std::string& tabStop);
// The tab stop interval in dialog units for the TabStop text: N x 4.
int TabStopDialogUnits(const std::string& tabStop);
