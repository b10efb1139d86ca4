// Accelerator tables: character entries match WM_CHAR, virtual-key entries
// match WM_KEYDOWN (WM_SYSKEYDOWN with Alt) with their modifiers. A command
// grayed in the window's menu has no effect.
#include <map>

#include "platform/resources.h"
#include "platform/user/keyboard.h"
#include "platform/user/menus.h"
#include "platform/user/window_table.h"

namespace {

// Entries are added here and never erased, so the map's size plus one is a handle not yet in use,
// and 0 stays free to mean no table.
std::map<HACCEL, std::vector<AcceleratorEntry>>& tables() {
    static std::map<HACCEL, std::vector<AcceleratorEntry>> t;
    return t;
}

bool Matches(const AcceleratorEntry& entry, const MSG& msg) {
    BYTE mods = user::KeyModifiers(msg);
    if (entry.flags & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
        // The modifiers must be equal, not just present: an entry for Ctrl+S does not match
        // Ctrl+Shift+S.
        BYTE wanted = entry.flags & (FSHIFT | FCONTROL | FALT);
        return entry.key == msg.wParam && wanted == (mods & (FSHIFT | FCONTROL | FALT));
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
    // Shift and Ctrl are not compared for a character entry, as the character already reflects
    // them; Alt shows only in the kind of message.
    bool alt = msg.message == WM_SYSCHAR;
    return entry.key == msg.wParam && alt == ((entry.flags & FALT) != 0);
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE, const char* tableName) {
    const AcceleratorTable* table = tableName ? FindAcceleratorTable(tableName) : nullptr;
    if (!table) return 0;
    HACCEL handle = static_cast<HACCEL>(tables().size() + 1);
    tables()[handle] = table->entries;
    return handle;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
    auto it = tables().find(table);
    if (!msg || it == tables().end() || !IsWindow(hwnd)) return 0;
    for (const AcceleratorEntry& entry : it->second) {
        if (!Matches(entry, *msg)) continue;
        // Marked before the window is tested, so a disabled window still uses up the key, without
        // a command.
        user::MarkKeyConsumed(*msg);
        if (!IsWindowEnabled(hwnd)) return 1;
        user::InitMenuOfCommand(hwnd, entry.command);
        // The window is looked up again, as the call above may have ended it. The 1 in the high
        // word tells WM_COMMAND that an accelerator sent it.
        if (IsWindow(hwnd) && !user::CommandGrayed(hwnd, entry.command))
            SendMessage(hwnd, WM_COMMAND, entry.command, MAKELPARAM(0, 1));
        return 1;
    }
    return 0;
}
