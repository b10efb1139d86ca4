// The thread's message queue and the loops that run it: posted messages,
// input turned into messages, coalesced paints, the stack of modal runs and
// the filter the program's main loop applies to each message.
#pragma once

#include "platform/user.h"

namespace user {

// Puts a message at the head of the queue: the character TranslateMessage
// makes comes before any later input, as it always did.
void PostMessageFirst(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A modal run (dialog or message box) while its loop is on the stack.
void PushModal(HWND dialog);
void PopModal(HWND dialog);
// The innermost modal dialog that has not ended, 0 when none.
HWND InnermostModal();

// A WM_PAINT for the window when the queue is empty (coalesced).
void RequestPaint(HWND hwnd);
void CancelPaint(HWND hwnd);
bool PaintPending(HWND hwnd);
// Drops posted messages and pending paints of a destroyed window.
void PurgeWindowMessages(HWND hwnd);
// Drops the posted messages of this kind for the window (a killed timer's).
void RemovePosted(HWND hwnd, UINT message, WPARAM wParam);
// Whether a message of this kind for this window waits in the queue.
bool MessagePending(HWND hwnd, UINT message, WPARAM wParam);

// Stops the timers of a destroyed window.
void KillWindowTimers(HWND hwnd);

// Deletes the widgets of destroyed windows once no event handler of
// theirs can still be running.
void CollectDestroyedWidgets();

// The dialog whose keyboard a message meets while the modal dialog runs:
// the modal one, or a modeless dialog the modal run leaves enabled (one the
// modal dialog opened beside itself), which keeps its own keys.
HWND DialogForKeys(HWND modal, const MSG& msg);
// Routes one message as the loop that would fetch it does: the innermost
// modal dialog's navigation, else the program's main-loop filter and the
// modeless dialogs' navigation, else translate and dispatch.
void RouteMessage(MSG* msg);
// Processes Qt events and every posted message and pending paint that is
// there, without waiting, until nothing is left.
void RunPendingMessages();

// Reaps each program WinExec starts as soon as it ends, and wakes the
// loop then (file_watch.cpp).
void WatchProgramEnds();

// Asks every ownerless top-level window whether the session may end
// (WM_QUERYENDSESSION); false when one answered 0.
bool AskEndSession();

}  // namespace user
