/*
 * Keeps posted messages, pending paints, the stack of modal dialogs and the quit request in one
 * static Queue, and runs the loops that empty it. Posting adds to the queue and wakes Qt's event
 * dispatcher; GetMessage and PeekMessage let Qt process its events and take what is there through
 * TakeMessage, which sets the priority. A taken message then goes through RouteMessage or the
 * caller's own loop to DispatchMessage, which calls the window procedure. SendMessage skips the
 * queue and calls that procedure at once. No lock guards the state, so these calls belong on one
 * thread.
 */
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <deque>

#include "platform/user/keyboard.h"
#include "platform/user/message_loop.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

struct Queue {
    std::deque<MSG> posted;
    std::vector<HWND> paints;
    std::vector<HWND> modal;
    // Quit is a flag, not an entry in posted, so messages posted after PostQuitMessage are still
    // delivered before it.
    bool quitPending = false;
    int quitCode = 0;
    MessageFilter mainFilter = nullptr;
};

Queue& queue() {
    static Queue q;
    return q;
}

// A range of 0 to 0 means no filter, so every message passes.
bool InRange(UINT message, UINT low, UINT high) {
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

// The filter window itself or one of its controls.
bool ForWindow(HWND target, HWND filter) {
    if (filter == 0) return true;
    if (target == filter) return true;
    WindowRecord* record = FindRecord(target);
    // Only the direct parent is compared: a control nested one level deeper does not match.
    return record && record->parent == filter;
}

// Takes (or looks at) the next message: posted ones first, then the quit
// message once the queue is empty, then paints.
bool TakeMessage(MSG* msg, HWND hwnd, UINT low, UINT high, bool remove) {
    Queue& q = queue();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        // Messages that do not match are passed over and keep their place and order for a later
        // call.
        if (!ForWindow(it->hwnd, hwnd) || !InRange(it->message, low, high)) continue;
        *msg = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    // The quit ignores the message range but not the window: a call that asks for one window's
    // messages never receives it.
    if (q.quitPending && hwnd == 0) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(q.quitCode);
        if (remove) q.quitPending = false;
        return true;
    }
    if (InRange(WM_PAINT, low, high)) {
        for (auto it = q.paints.begin(); it != q.paints.end(); ++it) {
            if (!ForWindow(*it, hwnd)) continue;
            *msg = MSG{};
            msg->hwnd = *it;
            msg->message = WM_PAINT;
            // The request is gone before the paint is handled, so a RequestPaint made while
            // painting queues a new one.
            if (remove) q.paints.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
    return msg;
}

void PostMessageFirst(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    queue().posted.push_front(MakeMessage(hwnd, message, wParam, lParam));
}

void PushModal(HWND dialog) { queue().modal.push_back(dialog); }

void PopModal(HWND dialog) {
    auto& m = queue().modal;
    auto it = std::find(m.rbegin(), m.rend(), dialog);
    // A reverse iterator's base() is one past its element, so next(it).base() points at the
    // element itself. With A, B, A on the stack, PopModal(A) removes the last A and leaves A, B.
    if (it != m.rend()) m.erase(std::next(it).base());
}

bool ModalEnded(HWND dialog);  // dialog_manager.cpp

// Searches from the top of the stack and skips dialogs that are destroyed or have ended but are
// not popped yet, so the keys already go to the dialog below.
HWND InnermostModal() {
    auto& m = queue().modal;
    for (auto it = m.rbegin(); it != m.rend(); ++it)
        if (IsWindow(*it) && !ModalEnded(*it)) return *it;
    return 0;
}

void RequestPaint(HWND hwnd) {
    auto& p = queue().paints;
    if (std::find(p.begin(), p.end(), hwnd) == p.end()) p.push_back(hwnd);
}

void CancelPaint(HWND hwnd) {
    auto& p = queue().paints;
    p.erase(std::remove(p.begin(), p.end(), hwnd), p.end());
}

bool PaintPending(HWND hwnd) {
    auto& p = queue().paints;
    return std::find(p.begin(), p.end(), hwnd) != p.end();
}

void PurgeWindowMessages(HWND hwnd) {
    auto& posted = queue().posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                 posted.end());
    CancelPaint(hwnd);
}

void RemovePosted(HWND hwnd, UINT message, WPARAM wParam) {
    auto& posted = queue().posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(),
                                [&](const MSG& m) { return m.hwnd == hwnd && m.message == message && m.wParam == wParam; }),
                 posted.end());
}

bool MessagePending(HWND hwnd, UINT message, WPARAM wParam) {
    for (const MSG& m : queue().posted)
        if (m.hwnd == hwnd && m.message == message && m.wParam == wParam) return true;
    return false;
}

void CollectDestroyedWidgets() {
    // Qt deletes what was destroyed in deeper handlers by itself; this takes
    // what was destroyed at the level of the loop that asks, whose handlers
    // have all returned (a window destroyed by its own handler is not
    // followed by a loop inside that handler).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With modal M running, a message for a control in another enabled dialog D gives D; one for M's
// own controls, a disabled dialog or a plain window gives M.
HWND DialogForKeys(HWND modal, const MSG& msg) {
    HWND top = TopLevelOf(msg.hwnd);
    return top && top != modal && IsDialogWindow(top) && IsWindowEnabled(top) ? top : modal;
}

// While a modal dialog runs, the main filter is not asked, so the program's accelerators or other
// handling there do not apply.
void RouteMessage(MSG* msg) {
    HWND modal = InnermostModal();
    if (modal) {
        if (!IsDialogMessage(DialogForKeys(modal, *msg), msg)) {
            TranslateMessage(msg);
            DispatchMessage(msg);
        }
        return;
    }
    Queue& q = queue();
    if (q.mainFilter && q.mainFilter(msg)) return;
    HWND top = TopLevelOf(msg->hwnd);
    if (top && IsDialogWindow(top) && IsDialogMessage(top, msg)) return;
    TranslateMessage(msg);
    DispatchMessage(msg);
}

void RunPendingMessages() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Handling a message can raise Qt events and the reverse, so rounds repeat until one finds
    // neither. The caps of 50 and 1000 keep a steady source of Qt events from holding the loop
    // forever.
    for (int round = 0; round < 1000; ++round) {
        bool events = false;
        for (int i = 0; i < 50 && dispatcher && dispatcher->processEvents(QEventLoop::AllEvents); ++i) events = true;
        QCoreApplication::sendPostedEvents();
        CollectDestroyedWidgets();
        bool messages = false;
        MSG msg;
        while (TakeMessage(&msg, 0, 0, 0, true)) {
            if (msg.message == WM_QUIT) {
                // TakeMessage has cleared the quit flag; setting it again leaves the quit, with
                // its code, for the loop that called.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            messages = true;
            RouteMessage(&msg);
        }
        if (!events && !messages) break;
    }
}

}  // namespace user

using namespace user;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindRecord(hwnd);
    if (!record || !record->procedure) return 0;
    return record->procedure(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Window 0 is accepted as a message for the thread itself; any other handle must be in the
    // window table.
    if (hwnd != 0 && !FindRecord(hwnd)) return FALSE;
    queue().posted.push_back(MakeMessage(hwnd, message, wParam, lParam));
    // GetMessage may be blocked inside processEvents; waking the dispatcher makes it return and
    // look at the queue again.
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    queue().quitPending = true;
    queue().quitCode = exitCode;
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

// Gives FALSE only for WM_QUIT, which ends the caller's loop.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    CollectDestroyedWidgets();
    static bool warmedUp = false;
    for (;;) {
        if (TakeMessage(msg, hwnd, filterMin, filterMax, true)) return msg->message != WM_QUIT;
        // The first time the program has nothing to do, what the first
        // dialog of the process would pay is paid while nobody waits.
        if (!warmedUp) {
            // Input already waiting in Qt gets its turn first, so that the warm-up does not delay
            // it.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (TakeMessage(msg, hwnd, filterMin, filterMax, true)) return msg->message != WM_QUIT;
            // Set before the call, so that a GetMessage reached from within the warm-up would not
            // start it again.
            warmedUp = true;
            WarmUpDialogs();
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return TakeMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    // A timer message with a procedure in lParam calls it directly, even for window 0, and the
    // window procedure does not see it.
    if (msg && msg->message == WM_TIMER && msg->lParam) {
        auto procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
        procedure(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), msg->time);
        return 0;
    }
    if (!msg || msg->hwnd == 0) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// The message makes a waiting GetMessage return to its caller; DispatchMessage then drops it, as
// it has no window.
void WakeMessageLoop() { PostMessage(0, WM_NULL, 0, 0); }

void SetMainLoopFilter(MessageFilter filter) { queue().mainFilter = filter; }
