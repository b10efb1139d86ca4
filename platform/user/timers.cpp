// Timers from a finite supply. Each posts WM_TIMER to its window, at most
// one waiting at a time per timer, as the system coalesces them.
#include <QTimer>

#include <map>
#include <memory>

#include "platform/user/message_loop.h"
#include "platform/user/window_table.h"

namespace user {
namespace {

struct Timers {
    // The key pairs window and id, so two windows may use the same id. Erasing an entry deletes
    // its QTimer, which stops it.
    std::map<std::pair<HWND, UINT>, std::unique_ptr<QTimer>> running;
    int supply = 16;
    UINT nextThreadId = 0x100;
};

Timers& timers() {
    static Timers t;
    return t;
}

}  // namespace

void KillWindowTimers(HWND hwnd) {
    auto& running = timers().running;
    for (auto it = running.begin(); it != running.end();) {
        if (it->first.first == hwnd) it = running.erase(it); else ++it;
    }
}

}  // namespace user

using namespace user;

UINT SetTimer(HWND hwnd, UINT id, UINT milliseconds, TIMERPROC procedure) {
    Timers& t = timers();
    if (hwnd != 0 && !IsWindow(hwnd)) return 0;
    // A timer without a window gets a fresh id in place of the caller's, 0x100 the first time, so
    // the call starts a new timer rather than restarting a running one.
    if (hwnd == 0) id = t.nextThreadId++;
    auto key = std::make_pair(hwnd, id);
    auto it = t.running.find(key);
    if (it == t.running.end()) {
        // Only a new key is measured against the supply; a running timer can be restarted even
        // when all are taken.
        if (static_cast<int>(t.running.size()) >= t.supply) return 0;
        auto timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [hwnd, id, procedure] {
            if (!MessagePending(hwnd, WM_TIMER, id))
                PostMessage(hwnd, WM_TIMER, id, reinterpret_cast<LPARAM>(procedure));
        });
        it = t.running.emplace(key, std::move(timer)).first;
    }
    // Starting a running QTimer again restarts it with the new interval; an interval of 0 becomes
    // 1 ms.
    it->second->start(static_cast<int>(std::max<UINT>(milliseconds, 1)));
    return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    Timers& t = timers();
    auto it = t.running.find(std::make_pair(hwnd, id));
    if (it == t.running.end()) return FALSE;
    t.running.erase(it);
    // A tick already waiting in the queue would otherwise arrive after its timer is gone.
    RemovePosted(hwnd, WM_TIMER, id);
    return TRUE;
}

void SetTimerSupply(int count) { timers().supply = std::max(0, count); }
