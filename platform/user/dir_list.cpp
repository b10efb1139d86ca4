// DlgDirList and DlgDirSelect on the DOS layer: the listed directory becomes
// current; its files that match the pattern (read-only ones too, as DOS
// finds them), its subdirectories as "[name]" with "[..]" below a drive's
// root, and the drives as "[-c-]". Names are shown in lower case, as DOS
// listed them, and the static shows the directory in lower case.
#include <cctype>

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
    if (std::string(pattern) == "*.*") return true;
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

}  // namespace

int DlgDirList(HWND dialog, std::string& pathSpec, int listId, int staticId, UINT fileType) {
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
    std::vector<DosFileInfo> entries;
    if (ok && !DosListDirectory(cwd, &entries)) ok = false;
    if (list) {
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
    }
    if (ok && list) {
        bool exclusive = fileType & DDL_EXCLUSIVE;
        for (const DosFileInfo& entry : entries) {
            bool isDirectory = entry.attributes & DOS_A_SUBDIR;
            std::string item;
            if (isDirectory) {
                if (!(fileType & DDL_DIRECTORY)) continue;
                item = "[" + Lower(entry.name) + "]";
            } else {
                if (exclusive || !Matches(pattern.c_str(), entry.name.c_str())) continue;
                item = Lower(entry.name);
            }
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
        bool atRoot = cwd.size() <= 3;
        if ((fileType & DDL_DIRECTORY) && !atRoot) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
        if (fileType & DDL_DRIVES)
            for (char letter : DosDriveLetters()) {
                std::string item = std::string("[-") + static_cast<char>(std::tolower(static_cast<unsigned char>(letter))) + "-]";
                SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            }
    }
    if (list) {
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }
    if (staticId && ok) SetDlgItemText(dialog, staticId, Lower(cwd).c_str());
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
