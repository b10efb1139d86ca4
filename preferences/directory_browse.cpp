/*
 * Fills a dialog's list with the subdirectories and drives of a directory and moves the process's
 * current drive or directory to the entry picked there. Entering an entry changes the current
 * directory first, then lists whatever directory is current.
 */
#include "preferences/directory_browse.h"

#include <cctype>

#include "settings/settings_file.h"

namespace {

constexpr UINT BrowseTypes = DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY;

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ListPattern(HWND dialog, int list, int text, const std::string& directory) {
    std::string wildcardPath = directory;
    if (wildcardPath.empty() || wildcardPath.back() != '\\') wildcardPath += '\\';
    wildcardPath += "*.*";
    return DlgDirList(dialog, wildcardPath, list, text, BrowseTypes) != 0;
}

}  // namespace

// True only when the directory asked for was listed; after a fallback to a root the result is
// false, so a caller can tell that root from the user's choice.
bool ListBrowseDirectory(HWND dialog, int list, int text, const std::string& directory) {
    if (ListPattern(dialog, list, text, directory)) return true;
    if (directory.size() >= 2 && directory[1] == ':' && ListPattern(dialog, list, text, directory.substr(0, 2) + "\\"))
        return false;
    ListPattern(dialog, list, text, "c:\\");
    return false;
}

bool EnterBrowseEntry(HWND dialog, int list, int text) {
    std::string entry;
    DlgDirSelect(dialog, entry, list);
    if (entry.empty()) return false;
    if (entry.back() == ':') {
        // Drives count from 1: "c:" gives 'C' - 'A' + 1 = 3.
        DosChangeDrive(std::toupper(static_cast<unsigned char>(entry[0])) - 'A' + 1);
    } else {
        // A directory entry ends in a separator, dropped before the change.
        entry.pop_back();
        DosChangeDir(entry);
    }
    // A directory that cannot be entered leaves the current one listed again.
    ListBrowseDirectory(dialog, list, text, LowerCase(DosGetCwd()));
    return true;
}
