#include "operations/shown_entries.h"

#include <ctime>
#include <map>
#include <unordered_map>

#include "runner/file_operations.h"
#include "runner/runner.h"
#include "services/dialog_services.h"

namespace {

// What a list shows without offering it, by item, for each list that has
// been filled with a directory's listing.
struct ShownOnlyEntry {
    std::string directory;  // where it lies
    DosFileInfo info;       // its entry there
    std::string rcsName;    // the RCS file a lock file locks; "" for no lock file
};
std::map<HWND, std::unordered_map<std::string, ShownOnlyEntry>> ShownOnlyItems;

const ShownOnlyEntry* ShownOnlyItem(HWND list, const std::string& item) {
    auto inList = ShownOnlyItems.find(list);
    if (inList == ShownOnlyItems.end()) return nullptr;
    auto found = inList->second.find(item);
    return found == inList->second.end() ? nullptr : &found->second;
}

std::string LocalTimeText(std::time_t time) {
    char text[32] = "";
    if (const std::tm* local = std::localtime(&time)) std::strftime(text, sizeof text, "%Y-%m-%d at %H:%M:%S", local);
    return text;
}

}  // namespace

bool IsShownOnly(HWND list, const std::string& item) { return ShownOnlyItem(list, item) != nullptr; }

void MarkShownOnly(HWND list, const std::string& directory, std::vector<DlgDirEntry>* entries) {
    auto& shown = ShownOnlyItems[list];
    shown.clear();
    for (DlgDirEntry& entry : *entries) {
        if (!(entry.info.attributes & DOS_A_DEVICE)) continue;
        entry.item += NotRegularFileMark;
        shown[entry.item] = {directory, entry.info, ""};
    }
}

void AddLockFiles(HWND list, const std::string& directory, std::vector<DlgDirEntry>* entries,
                  std::vector<RcsLockFile> locks) {
    auto& shown = ShownOnlyItems[list];
    const std::time_t now = std::time(nullptr);
    for (RcsLockFile& lock : locks) {
        lock.entry.item = lock.entry.info.name + " [lock file, " + LockFileAge(lock.entry.info.writeTime, now) + "]";
        shown[lock.entry.item] = {directory, lock.entry.info, lock.rcsName};
        LRESULT index = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lock.entry.item.c_str()));
        if (index < 0 || static_cast<std::size_t>(index) > entries->size()) index = static_cast<LRESULT>(entries->size());
        entries->insert(entries->begin() + index, std::move(lock.entry));
    }
}

void ForgetShownOnly(HWND list) { ShownOnlyItems.erase(list); }

// A lock file GNU RCS left goes only when the user says so, after a
// question that names its RCS file and when it was made, and only as that
// very entry (the one listed, not one that took its name since).
void ExplainShownOnly(HWND dialog, HWND list, const std::string& item) {
    const ShownOnlyEntry* lock = ShownOnlyItem(list, item);
    if (!lock) return;
    // The list may show only the start of the item: a double-click says it whole.
    if (lock->rcsName.empty()) {
        ShowMessage(dialog, MB_ICONASTERISK, "%s is not a regular file (a FIFO, a device or a socket): it is "
                    "listed, but nothing is done to it.", VisibleFileName(lock->directory + "\\" + lock->info.name));
        return;
    }
    const ShownOnlyEntry entry = *lock;
    const std::string path = entry.directory + "\\" + entry.info.name;
    const std::string rcsPath = entry.directory + "\\" + entry.rcsName;
    const std::string question =
        "Remove the lock file " + VisibleFileName(path) + "? GNU RCS made it on " +
        LocalTimeText(entry.info.writeTime) + " when a tool began to change " + VisibleFileName(rcsPath) +
        ", and a tool that was stopped leaves it behind; while it is there, " +
        VisibleFileName(entry.rcsName) + " is in use to every tool. Remove it only when nobody is working on " +
        VisibleFileName(entry.rcsName) + " any more.";
    if (StyledMessageBox(dialog, question.c_str(), "Remove lock file", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    DosFileInfo now;
    // An inode number may be given again to a file made since: its size
    // and time must be the listed ones too.
    const bool same = DosStatEntry(entry.directory, entry.info.name, &now) == 0 && now.id == entry.info.id &&
                      now.size == entry.info.size && now.writeTime == entry.info.writeTime &&
                      !(now.attributes & DOS_A_SUBDIR);
    if (same) DeleteFileForced(path);
    if (same && !HasExactEntry(entry.directory, entry.info.name)) {
        LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(item.c_str()));
        if (index != LB_ERR) SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        ShownOnlyItems[list].erase(item);
        return;
    }
    ShowMessage(dialog, MB_ICONHAND, "Cannot remove %s.", VisibleFileName(path));
}
