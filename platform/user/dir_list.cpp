// DlgDirList and DlgDirSelect on the DOS layer: the listed directory becomes
// current; its files that match the pattern (read-only ones too, as DOS
// finds them), its subdirectories as "[name]" with "[..]" below a drive's
// root, and the drives as "[-c-]". Names are shown in lower case, as DOS
// listed them, except case twins (names that differ only in case), which
// show as they are on disk; the static shows the directory in lower case.
// A listing reads the directory once (one stat per entry), sorts once in
// the list's own order and fills the list in that order, so that item k is
// entry k for a pass over the listed files.
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/kernel.h"
#include "platform/user.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// A DOS pattern without regard to case: "*.*" is everything.
bool Matches(const char* pattern, const char* name) {
    if (pattern[0] == '*' && pattern[1] == '.' && pattern[2] == '*' && pattern[3] == '\0') return true;
    while (*pattern) {
        if (*pattern == '*') {
            while (*pattern == '*') ++pattern;
            if (!*pattern) return true;
            for (const char* n = name; *n; ++n)
                if (Matches(pattern, n)) return true;
            // "name.*" also takes a name without an extension.
            return std::string(pattern) == ".*" || std::string(pattern) == ".";
        }
        if (!*name) return std::string(pattern) == ".*" || std::string(pattern) == ".";
        if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) != std::tolower(static_cast<unsigned char>(*name)))
            return false;
        ++pattern;
        ++name;
    }
    return *name == '\0';
}

DlgDirEntry Special(std::string item) {
    DlgDirEntry entry;
    entry.info.name = item;
    entry.item = std::move(item);
    return entry;
}

std::string Bracketed(const std::string& name, bool isDirectory) {
    return isDirectory ? "[" + name + "]" : name;
}

// Sorts the entries in the list's order (without regard to case; names that
// tie, case twins, in byte order) and gives each its item: lower case, or
// the name as on disk where it has a twin of its own kind.
void Arrange(std::vector<DlgDirEntry>* entries) {
    const std::size_t n = entries->size();
    std::vector<std::string> keys(n);
    for (std::size_t i = 0; i < n; ++i) keys[i] = Lower((*entries)[i].item);
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : (*entries)[a].info.name < (*entries)[b].info.name;
    });
    std::vector<DlgDirEntry> sorted;
    sorted.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t i = order[k];
        DlgDirEntry& entry = (*entries)[i];
        const bool special = entry.info.attributes == 0;  // "[..]" and drives
        const bool twin = !special && ((k > 0 && keys[order[k - 1]] == keys[i]) ||
                                       (k + 1 < n && keys[order[k + 1]] == keys[i]));
        entry.caseTwin = twin;
        if (!special && !twin) entry.item = std::move(keys[i]);
        sorted.push_back(std::move(entry));
    }
    *entries = std::move(sorted);
}

// The entries a listing of the directory shows, in the list's order.
bool ReadListing(const std::string& directory, const std::string& pattern, UINT fileType,
                 bool atRoot, std::vector<DlgDirEntry>* listed) {
    std::vector<DosFileInfo> found;
    if (!DosReadDirectory(directory, &found)) return false;
    listed->clear();
    listed->reserve(found.size() + 28);
    const bool exclusive = fileType & DDL_EXCLUSIVE;
    for (DosFileInfo& info : found) {
        const bool isDirectory = info.attributes & DOS_A_SUBDIR;
        if (isDirectory ? !(fileType & DDL_DIRECTORY)
                        : exclusive || !Matches(pattern.c_str(), info.name.c_str()))
            continue;
        DlgDirEntry entry;
        entry.item = Bracketed(info.name, isDirectory);
        entry.info = std::move(info);
        listed->push_back(std::move(entry));
    }
    if ((fileType & DDL_DIRECTORY) && !atRoot) listed->push_back(Special("[..]"));
    if (fileType & DDL_DRIVES)
        for (char letter : DosDriveLetters())
            listed->push_back(Special(std::string("[-") +
                                      static_cast<char>(std::tolower(static_cast<unsigned char>(letter))) +
                                      "-]"));
    Arrange(listed);
    return true;
}

bool IsDriveRoot(const std::string& fullPath) { return fullPath.size() <= 3; }

}  // namespace

BOOL DlgDirEntries(const std::string& directory, const std::string& pattern, UINT fileType,
                   std::vector<DlgDirEntry>* listed) {
    std::vector<DlgDirEntry> entries;
    const bool ok = ReadListing(directory, pattern.empty() ? "*.*" : pattern, fileType,
                                IsDriveRoot(DosFullPath(directory)), &entries);
    if (listed) *listed = std::move(entries);
    return ok ? TRUE : FALSE;
}

int DlgDirList(HWND dialog, std::string& pathSpec, int listId, int staticId, UINT fileType,
               std::vector<DlgDirEntry>* listed) {
    std::string request = pathSpec.empty() ? std::string("*.*") : pathSpec;
    std::string directory, pattern = "*.*";
    if (!HasWildcard(request) && DosDirectoryExists(request)) {
        directory = request;
    } else {
        std::size_t cut = request.find_last_of("\\/:");
        directory = cut == std::string::npos ? std::string() : request.substr(0, cut + 1);
        pattern = cut == std::string::npos ? request : request.substr(cut + 1);
        if (pattern.empty()) pattern = "*.*";
        // "C:\" keeps its backslash; "C:\PROJ\" loses it.
        if (directory.size() > 1 && (directory.back() == '\\' || directory.back() == '/') &&
            !(directory.size() == 3 && directory[1] == ':'))
            directory.pop_back();
    }
    HWND list = listId ? GetDlgItem(dialog, listId) : 0;
    bool ok = true;
    if (!directory.empty()) {
        const int previousDrive = DosGetDrive();
        if (directory.size() >= 2 && directory[1] == ':') {
            int drive = std::toupper(static_cast<unsigned char>(directory[0])) - 'A' + 1;
            if (DosChangeDrive(drive) != 0) ok = false;
        }
        if (ok && !(directory.size() == 2 && directory[1] == ':') && DosChangeDir(directory) != 0) ok = false;
        // A directory that cannot be entered leaves the drive as it was too.
        if (!ok && DosGetDrive() != previousDrive) DosChangeDrive(previousDrive);
    }
    if (ok) pathSpec = pattern;
    std::string cwd = DosGetCwd();
    std::vector<DlgDirEntry> entries;
    if (ok && !ReadListing(cwd, pattern, fileType, IsDriveRoot(cwd), &entries)) ok = false;
    if (list) {
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        // In the order just sorted: the list's own, so no item needs a search.
        for (std::size_t k = 0; k < entries.size(); ++k)
            SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(k),
                        reinterpret_cast<LPARAM>(entries[k].item.c_str()));
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }
    if (staticId && ok) SetDlgItemText(dialog, staticId, Lower(cwd).c_str());
    if (listed) *listed = std::move(entries);
    return ok ? TRUE : FALSE;
}

BOOL DlgDirSelect(HWND dialog, std::string& selection, int listId) {
    HWND list = GetDlgItem(dialog, listId);
    selection.clear();
    if (!list) return FALSE;
    LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return FALSE;
    LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return FALSE;
    std::string item(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<std::size_t>(length));
    if (item.size() == 5 && item.compare(0, 2, "[-") == 0 && item.compare(3, 2, "-]") == 0) {
        selection = std::string(1, item[2]) + ":";
        return TRUE;
    }
    if (item.size() >= 2 && item.front() == '[' && item.back() == ']') {
        selection = item.substr(1, item.size() - 2) + "\\";
        return TRUE;
    }
    selection = item;
    return FALSE;
}
