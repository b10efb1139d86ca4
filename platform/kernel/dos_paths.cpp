// DOS path syntax: drive letters, either slash, drive-relative forms, "."
// and "..", and the way back from a host path to its DOS form.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

namespace dos {
namespace {

// Applies the components of a path to the ones before it: "." stays, ".."
// goes up, but never above the root (a drive is a world of its own).
void ApplyComponents(const std::string& path, const char* separators,
                     std::vector<std::string>* parts) {
    size_t start = 0;
    // The bound is <= so that an empty path still makes one pass and a trailing separator yields a
    // last empty part; both are skipped below. At the end of the text start becomes size + 1,
    // which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find_first_of(separators, start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts->empty()) parts->pop_back();
        } else if (!part.empty() && part != ".") {
            parts->push_back(part);
        }
        start = end + 1;
    }
}

}  // namespace

// Purely textual: nothing checks that the components exist. out is written only on success.
bool ParseDosPath(const std::string& dosPath, ParsedPath* out) {
    if (dosPath.empty() || dosPath.find('\0') != std::string::npos) return false;
    std::string rest = dosPath;
    int drive = CurrentDrive();
    if (rest.size() >= 2 && rest[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(rest[0]))) return false;
        // Drives count from 1, so "c:" gives 'C' - 'A' + 1 = 3.
        drive = std::toupper(static_cast<unsigned char>(rest[0])) - 'A' + 1;
        rest.erase(0, 2);
    }
    std::vector<std::string> parts;
    // With C:'s current directory at \GAMES, "C:SAVE" becomes GAMES, SAVE, while "C:\SAVE" starts
    // from the root and becomes SAVE alone.
    if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) parts = DriveCwdParts(drive);
    ApplyComponents(rest, "\\/", &parts);
    out->drive = drive;
    out->parts = std::move(parts);
    return true;
}

std::string FormatDosPath(int drive, const std::vector<std::string>& parts) {
    // The drive must be 1 to 26; nothing here checks it. No components give "C:\", the one result
    // that ends in a backslash.
    std::string text(1, static_cast<char>('A' + drive - 1));
    text += ":\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) text += '\\';
        text += parts[i];
    }
    return text;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// "/" and "." are their own parents, and loops that climb with this function must stop on that.
std::string HostDirName(const std::string& hostPath) {
    const size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return hostPath.substr(0, slash);
}

std::string HostBaseName(const std::string& hostPath) {
    const size_t slash = hostPath.find_last_of('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// Changes only the bytes A to Z, whatever the locale, so the bytes of multi-byte UTF-8 characters
// stay as they are.
std::string ToLowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

namespace {

// Lexically clean components of a host path (relative ones against getcwd).
std::vector<std::string> HostParts(const std::string& hostPath) {
    std::string path = hostPath;
    if (path.empty() || path[0] != '/') {
        char buffer[PATH_MAX];
        path = JoinHost(getcwd(buffer, sizeof buffer) ? buffer : "/", path);
    }
    std::vector<std::string> parts;
    ApplyComponents(path, "/", &parts);
    return parts;
}

// Picks the mapped drive whose root has the most components in common with the path. With C: at
// /home/u and D: at /home/u/games, /home/u/games/x gives D:\x, not C:\games\x. Equal roots go to
// the lower letter, and "" means no drive covers the path.
std::string ShowUnderLongestRoot(const std::vector<std::string>& parts) {
    int best = 0;
    size_t bestLength = 0;
    for (int d = 1; d <= 26; ++d) {
        const std::string root = DriveRoot(d);
        if (root.empty()) continue;
        const std::vector<std::string> rootParts = HostParts(root);
        // Must come before std::equal, which reads as many components from parts as the root has.
        // Comparing whole components keeps a root /home/u from matching /home/user.
        if (rootParts.size() > parts.size()) continue;
        if (!std::equal(rootParts.begin(), rootParts.end(), parts.begin())) continue;
        if (!best || rootParts.size() > bestLength) {
            best = d;
            bestLength = rootParts.size();
        }
    }
    if (!best) return "";
    return FormatDosPath(best, std::vector<std::string>(parts.begin() + bestLength, parts.end()));
}

}  // namespace

bool MakeHostDirs(const std::string& hostDir) {
    struct stat st;
    if (stat(hostDir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string parent = HostDirName(hostDir);
    if (parent != hostDir && !MakeHostDirs(parent)) return false;
    // EEXIST counts as success because another process may create the directory after the stat. It
    // also covers a trailing slash: for "/a/b/" the parent is "/a/b", which the recursion has just
    // made.
    return mkdir(hostDir.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace dos

using namespace dos;

// The path is tried as written first, so symbolic links keep their names; links are resolved only
// when no drive covers it. realpath needs an existing path, so otherwise the result is "".
std::string HostToDosPath(const std::string& hostPath) {
    std::string shown = ShowUnderLongestRoot(HostParts(hostPath));
    if (shown.empty()) {
        char buffer[PATH_MAX];
        if (realpath(hostPath.c_str(), buffer)) shown = ShowUnderLongestRoot(HostParts(buffer));
    }
    return shown;
}

// Returns the directory that holds name, not name itself, and looks in the starting directory
// first.
std::string DosFindDirectoryAbove(const std::string& dosPath, const std::string& name) {
    const std::string host = DosToHostPath(dosPath);
    char real[PATH_MAX];
    if (host.empty() || name.empty() || !realpath(host.c_str(), real)) return "";
    // Up to the host's root: a drive's root is no end here, since what is
    // looked for is where the files really are.
    for (std::string dir = real;; dir = HostDirName(dir)) {
        struct stat st;
        if (stat(JoinHost(dir, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return HostToDosPath(dir);
        if (dir == "/" || dir.empty()) return "";
    }
}

std::string DosFullPath(const std::string& dosPath) {
    ParsedPath parsed;
    if (!ParseDosPath(dosPath, &parsed)) return "";
    return FormatDosPath(parsed.drive, parsed.parts);
}

// The four pieces joined give the path back: "C:\DIR\A.B.TXT" splits into "C:", "\DIR\", "A.B" and
// ".TXT". Any output may be null.
void DosSplitPath(const std::string& path, std::string* drive, std::string* dir,
                  std::string* fname, std::string* ext) {
    size_t pos = 0;
    std::string d;
    if (path.size() >= 2 && path[1] == ':') {
        d = path.substr(0, 2);
        pos = 2;
    }
    const size_t lastSeparator = path.find_last_of("\\/");
    std::string directory;
    if (lastSeparator != std::string::npos && lastSeparator >= pos) {
        directory = path.substr(pos, lastSeparator + 1 - pos);
        pos = lastSeparator + 1;
    }
    const std::string name = path.substr(pos);
    const size_t dot = name.find_last_of('.');
    if (drive) *drive = d;
    if (dir) *dir = directory;
    if (fname) *fname = dot == std::string::npos ? name : name.substr(0, dot);
    if (ext) *ext = dot == std::string::npos ? std::string() : name.substr(dot);
}
