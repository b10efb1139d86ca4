/*
 * Keeps the records of all windows under handles from 1 to 0xFFFF, and finds the handle that
 * belongs to a widget. RegisterWindow takes ownership of a record and gives out its handle,
 * BindWidget ties a widget to it later, and ForgetWindow destroys the record with its widget
 * entries. The other functions reach a record through FindRecord, which gives null for a handle
 * without one, and they share one table made on first use.
 */
#include "platform/user/window_table.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/kernel.h"

namespace user {

namespace {

constexpr HWND LastHandle = 0xFFFF;

struct Table {
    // One slot per possible handle, made up front, so that finding a record is a plain index. Slot
    // 0 stays empty because 0 means no window.
    std::vector<std::unique_ptr<WindowRecord>> records = std::vector<std::unique_ptr<WindowRecord>>(LastHandle + 1);
    std::unordered_map<const QWidget*, HWND> byWidget;
    HWND next = 1;
    std::size_t live = 0;
    unsigned long long serial = 0;
    // The serial each handle got when it was registered, kept because handles wrap round and do
    // not tell age.
    std::vector<unsigned long long> created = std::vector<unsigned long long>(LastHandle + 1);
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

HWND RegisterWindow(std::unique_ptr<WindowRecord> record) {
    Table& t = table();
    // With a handle free, the search below is sure to end; with none it would go round forever.
    if (t.live >= LastHandle) return 0;
    // Handles go round the whole range before one is given out again, so a
    // stale handle does not name a new window for a long time.
    while (t.records[t.next]) t.next = t.next == LastHandle ? 1 : t.next + 1;
    HWND handle = t.next;
    t.next = t.next == LastHandle ? 1 : t.next + 1;
    record->handle = handle;
    if (record->widget) t.byWidget[record->widget.data()] = handle;
    t.created[handle] = ++t.serial;
    t.records[handle] = std::move(record);
    ++t.live;
    return handle;
}

void BindWidget(HWND hwnd, QWidget* widget) {
    WindowRecord* record = FindRecord(hwnd);
    if (!record) return;
    record->widget = widget;
    table().byWidget[widget] = hwnd;
}

WindowRecord* FindRecord(HWND hwnd) {
    if (hwnd == 0 || hwnd > LastHandle) return nullptr;
    return table().records[hwnd].get();
}

void ForgetWindow(HWND hwnd) {
    Table& t = table();
    WindowRecord* record = FindRecord(hwnd);
    if (!record) return;
    // Searches by handle and not by the record's widget, because BindWidget can leave several
    // widgets pointing to one handle.
    for (auto it = t.byWidget.begin(); it != t.byWidget.end();) {
        if (it->second == hwnd) it = t.byWidget.erase(it); else ++it;
    }
    t.records[hwnd].reset();
    --t.live;
}

// Climbs from the widget through its parents, so a part inside a control gives the control's
// handle. Gives 0 when no ancestor is registered.
HWND HandleOfWidget(const QWidget* widget) {
    const Table& t = table();
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = t.byWidget.find(w);
        if (it != t.byWidget.end()) return it->second;
    }
    return 0;
}

QWidget* WidgetOf(HWND hwnd) {
    WindowRecord* record = FindRecord(hwnd);
    return record ? record->widget.data() : nullptr;
}

std::vector<HWND> AllWindows() {
    Table& t = table();
    std::vector<std::pair<unsigned long long, HWND>> order;
    for (HWND h = 1; h <= LastHandle; ++h)
        if (t.records[h]) order.push_back({t.created[h], h});
    // Oldest first: after the handles have wrapped, window 5 may be younger than window 9, and the
    // serial settles it.
    std::sort(order.begin(), order.end());
    std::vector<HWND> result;
    for (auto& entry : order) result.push_back(entry.second);
    return result;
}

// Follows the parents up to a window without one. Gives 0 if the handle or a parent on the way has
// no record.
HWND TopLevelOf(HWND hwnd) {
    WindowRecord* record = FindRecord(hwnd);
    while (record && record->parent) {
        hwnd = record->parent;
        record = FindRecord(hwnd);
    }
    return record ? hwnd : 0;
}

bool TakesInput(const QWidget* widget) {
    if (!widget || !widget->isEnabled()) return false;
    // An enabled widget still takes no input while its top-level window is marked disabled. A
    // widget outside any registered window depends on its own state alone.
    WindowRecord* top = FindRecord(TopLevelOf(HandleOfWidget(widget)));
    return !(top && top->disabled);
}

bool IsDialogWindow(HWND hwnd) {
    WindowRecord* record = FindRecord(hwnd);
    return record && record->kind == WindowKind::Dialog;
}

void NotifyParent(HWND control, WORD code) {
    WindowRecord* record = FindRecord(control);
    if (!record || !record->parent) return;
    // Copied before sending, because the handler may destroy the control and its record with it.
    HWND dialog = record->parent;
    // The id is cut to 16 bits, so -1 arrives as 65535.
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(record->id & 0xFFFF), MAKELPARAM(control, code));
    SendIdle(dialog);
}

void SendIdle(HWND dialog) {
    if (IsDialogWindow(dialog)) SendMessage(dialog, WM_ENTERIDLE, 0, 0);
}

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

int CopyToBuffer(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // One byte is kept for the terminator: a buffer of 10 takes at most 9 bytes of text.
    int n = static_cast<int>(Utf8FitLength(text, static_cast<std::size_t>(size - 1)));
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

}  // namespace user
