// The drive map, the current drive and the per-drive current directories.
// The process's real working directory always follows the current drive's
// current directory, so that a started program inherits it.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

namespace dos {
namespace {

constexpr int DriveCount = 26;

struct DriveState {
    bool initialised = false;
    std::string roots[DriveCount + 1];                // index 1 = A:
    std::vector<std::string> cwd[DriveCount + 1];     // components from the root
    int current = 3;
    std::string profileDir;
};

DriveState& State() {
    static DriveState state;
    return state;
}

bool ValidDrive(int drive) { return drive >= 1 && drive <= DriveCount; }
int DriveOfLetter(char letter) {
    return std::isalpha(static_cast<unsigned char>(letter))
               ? std::toupper(static_cast<unsigned char>(letter)) - 'A' + 1
               : 0;
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    return "/";
}

// An absolute, lexically clean host path; symbolic links resolved when the
// directory exists, so that getcwd() results match a drive's root.
std::string CanonicalRoot(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer)) return buffer;
    std::string clean;
    for (size_t i = 0; i < path.size(); ++i)
        if (!(path[i] == '/' && !clean.empty() && clean.back() == '/')) clean += path[i];
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    return clean;
}

void MapRoot(int drive, const std::string& hostRoot) {
    DriveState& s = State();
    s.roots[drive] = hostRoot.empty() ? std::string() : CanonicalRoot(hostRoot);
    s.cwd[drive].clear();
}

// Reads the map from the environment and the drives file; no directory changes.
void LoadDriveMap() {
    DriveState& s = State();
    s.initialised = true;
    for (int d = 1; d <= DriveCount; ++d) {
        s.roots[d].clear();
        s.cwd[d].clear();
    }
    const std::string home = HomeDirectory();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid by its own rules and ignored.
    const std::string config = (xdg && xdg[0] == '/') ? std::string(xdg) : home + "/.config";
    s.profileDir = config + "/quillmark";
    MapRoot(3, home);
    MapRoot(26, "/");
    const std::string drivesFile = s.profileDir + "/drives.ini";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (letter == 'C' || letter == 'Z') continue;
        std::string root = GetPrivateProfileString("Drives", std::string(1, letter), "", 4095,
                                                   drivesFile);
        if (root.size() >= 2 && root[0] == '~' && root[1] == '/') root = home + root.substr(1);
        if (!root.empty() && root[0] == '/') MapRoot(DriveOfLetter(letter), root);
    }
}

}  // namespace

void EnsureInitialised() {
    DriveState& s = State();
    if (s.initialised) return;
    LoadDriveMap();
    // A program that starts inside a drive keeps its directory: the runner is
    // started in the directory it must work in.
    s.current = 3;
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer)) {
        ParsedPath here;
        const std::string dosCwd = HostToDosPath(buffer);
        if (!dosCwd.empty() && ParseDosPath(dosCwd, &here)) {
            s.current = here.drive;
            s.cwd[here.drive] = here.parts;
        }
    }
}

std::string DriveRoot(int drive) {
    EnsureInitialised();
    return ValidDrive(drive) ? State().roots[drive] : std::string();
}

const std::vector<std::string>& DriveCwdParts(int drive) {
    EnsureInitialised();
    static const std::vector<std::string> none;
    return ValidDrive(drive) ? State().cwd[drive] : none;
}

int CurrentDrive() {
    EnsureInitialised();
    return State().current;
}

}  // namespace dos

using namespace dos;

void DosReset() {
    LoadDriveMap();
    DriveState& s = State();
    s.current = 3;
    if (!s.roots[3].empty() && chdir(s.roots[3].c_str()) != 0) {
        // A home directory that cannot be entered leaves the process where it is.
    }
    DosFlushDirectoryCache();
}

void DosMapDrive(char letter, const std::string& hostRoot) {
    EnsureInitialised();
    const int drive = DriveOfLetter(letter);
    if (!drive) return;
    MapRoot(drive, hostRoot);
    if (drive == State().current && !State().roots[drive].empty() &&
        chdir(State().roots[drive].c_str()) != 0) {
        // Nothing to follow: the drive's root is not there.
    }
}

std::string DosDriveRoot(char letter) { return DriveRoot(DriveOfLetter(letter)); }

std::string DosDriveLetters() {
    EnsureInitialised();
    std::string letters;
    for (int d = 1; d <= DriveCount; ++d)
        if (!State().roots[d].empty()) letters += static_cast<char>('A' + d - 1);
    return letters;
}

std::string ProfileDirectory() {
    EnsureInitialised();
    return State().profileDir;
}

int DosGetDrive() { return CurrentDrive(); }

int DosChangeDrive(int drive) {
    EnsureInitialised();
    DriveState& s = State();
    if (!ValidDrive(drive) || s.roots[drive].empty()) return -1;
    std::string host;
    std::vector<std::string> resolved;
    if (!ResolveParts(s.roots[drive], s.cwd[drive], false, &resolved, &host) ||
        chdir(host.c_str()) != 0) {
        // The drive's current directory has gone: fall back to its root.
        if (chdir(s.roots[drive].c_str()) != 0) return -1;
        resolved.clear();
    }
    s.cwd[drive] = resolved;
    s.current = drive;
    return 0;
}

int DosChangeDir(const std::string& path) {
    ParsedPath parsed;
    if (!ParseDosPath(path, &parsed)) return -1;
    const std::string root = DriveRoot(parsed.drive);
    if (root.empty()) return -1;
    std::string host;
    std::vector<std::string> resolved;
    if (!ResolveParts(root, parsed.parts, false, &resolved, &host)) return -1;
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
    DriveState& s = State();
    if (parsed.drive == s.current) {
        if (chdir(host.c_str()) != 0) return -1;
    } else if (access(host.c_str(), X_OK) != 0) {
        return -1;
    }
    s.cwd[parsed.drive] = resolved;
    return 0;
}

std::string DosGetCwd() { return DosGetDriveCwd(CurrentDrive()); }

std::string DosGetDriveCwd(int drive) {
    if (DriveRoot(drive).empty()) return "";
    return FormatDosPath(drive, State().cwd[drive]);
}
