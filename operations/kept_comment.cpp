/*
 * Carries a check-in comment from a failed run to the next dialog. One function fills the empty
 * field from the project's stored comment, the other stores or forgets it according to the
 * runner's report.
 */
#include "operations/kept_comment.h"

#include "operations/checkin.h"
#include "operations/operation_dialog.h"
#include "runner/runner.h"
#include "settings/kept_comments.h"
#include "settings/settings_file.h"

void OfferKeptComment(HWND dialog) {
    HWND field = GetDlgItem(dialog, CommentField);
    HWND note = GetDlgItem(dialog, KeptCommentNote);
    // A visible note means the offer was already made, and text in the field is never overwritten.
    if (!note || IsWindowVisible(note) || GetWindowTextLength(field) > 0) return;
    const std::optional<KeptComment> kept = LoadKeptComment(CurrentProject);
    if (!kept) return;
    SetWindowText(field, kept->text.c_str());
    SetWindowText(note, kept->description ? "The description of the check in that failed, offered again."
                                          : "The comment of the check in that failed, offered again.");
    // The note's line lies at the foot of the field, which gives it room.
    RECT fieldRect, noteRect;
    GetWindowRect(field, &fieldRect);
    GetWindowRect(note, &noteRect);
    // Window rectangles are in screen coordinates, while MoveWindow takes a child's position in
    // its parent's client area. Only the height changes: a field top at 100 and a note top at 180
    // give 78, leaving a gap of 2.
    POINT topLeft = {fieldRect.left, fieldRect.top};
    ScreenToClient(dialog, &topLeft);
    MoveWindow(field, topLeft.x, topLeft.y, fieldRect.right - fieldRect.left, noteRect.top - fieldRect.top - 2, TRUE);
    ShowWindow(note, SW_SHOW);
}

void KeepCommentOfFailedCheckIn(HWND dialog, bool newMode) {
    int code = 0;
    // Without an exit code, an empty list of undone files proves nothing, so the comment is kept.
    const bool allDone = LastRunnerExitCode(&code) && LastRunNotDone().empty();
    if (allDone) {
        ForgetKeptComment(CurrentProject);
        return;
    }
    // The text is read from the control, so the dialog must still exist. An empty field stores
    // nothing and leaves an earlier kept comment as it was.
    KeptComment comment{newMode, GetWindowString(GetDlgItem(dialog, CommentField))};
    if (!comment.text.empty()) KeepComment(CurrentProject, comment);
}
