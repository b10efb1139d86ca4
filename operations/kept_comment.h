// Check in's comment outlives a check in that failed: the runner's report
// says whether every file was done; if not, the comment (or description)
// is kept for the project, and the next Check in of it offers it again in
// its field, with a note under the field saying where it comes from. A
// check in that succeeds clears it (settings/kept_comments.h).
#pragma once

#include "platform/windows.h"

// At WM_INITDIALOG: an empty comment field gets the project's kept comment,
// the field making room for the note under it.
void OfferKeptComment(HWND dialog);
// After the run: keeps the comment when a file was not done (or the runner
// did not say that all were), else clears the project's.
void KeepCommentOfFailedCheckIn(HWND dialog, bool newMode);
