// Shared state and helpers of the kernel layer's own files; not a contract.
#pragma once

#include <string>
#include <sys/stat.h>
#include <vector>

struct DosFileInfo;

namespace dos {

// A DOS path taken apart: drive number (1 = A:) and the components from the
// drive's root, with "." and ".." already applied.
struct ParsedPath {
    int drive = 0;
    std::vector<std::string> parts;
};

// Splits a DOS path against the current drive and its current directory.
// False for an empty path or a malformed drive part.
bool ParseDosPath(const std::string& dosPath, ParsedPath* out);
// "C:\A\B" from a drive number and components.
std::string FormatDosPath(int drive, const std::vector<std::string>& parts);

// Makes sure the drive map has been read (lazily, from the real cwd).
void EnsureInitialised();
// Host root of a drive number, "" when unmapped.
std::string DriveRoot(int drive);
// Current directory components of a drive (host case).
const std::vector<std::string>& DriveCwdParts(int drive);
int CurrentDrive();

// Resolves components under a host root. Every component but the last must
// be an existing directory; the last is kept as written when missing (only
// with lastMayBeMissing). resolved receives the host names. False on failure.
bool ResolveParts(const std::string& hostRoot, const std::vector<std::string>& parts,
                  bool lastMayBeMissing, std::vector<std::string>* resolved, std::string* hostPath);
// Resolves a DOS path to a host path; "" on failure.
std::string ResolveDos(const std::string& dosPath, bool lastMayBeMissing);
// The entry of hostDir that equals name, else one equal without regard to
// case; "" when there is none. mode, when given, receives its lstat mode.
std::string FindEntry(const std::string& hostDir, const std::string& name, mode_t* mode = nullptr);
// Forgets the cached scan of one host directory.
void ForgetDirectory(const std::string& hostDir);

std::string JoinHost(const std::string& dir, const std::string& name);
std::string HostDirName(const std::string& hostPath);
std::string HostBaseName(const std::string& hostPath);
std::string ToLowerAscii(std::string s);
bool EqualNoCase(const std::string& a, const std::string& b);
// Creates a directory and its parents (host path). True when it exists after.
bool MakeHostDirs(const std::string& hostDir);
// A program in the absolute directories of PATH, as WinExec finds it; "".
std::string FindProgramOnPath(const std::string& name);
// Lends the descriptor to every program WinExec starts from now on, or
// stops lending it (before it is closed).
void LendToPrograms(int fd, bool lend);
// Opens a host file for open(2)'s flags, only when it is a regular file (or
// is created as one), and never blocks on a FIFO or a device: -1 with errno
// EACCES (EISDIR for a directory) for anything else. Close on exec.
int OpenRegularFile(const std::string& hostPath, int flags, mode_t mode = 0666);
// mkostemp for a pattern ending in "XXXXXX", close on exec.
int MakeTemporaryFile(std::string* pattern);
// write(2) until every byte is out; false on any failure (a full disk, a
// file-size limit).
bool WriteAll(int fd, const void* data, size_t size);
// A write beyond a file-size limit fails with EFBIG instead of ending the
// process; taken by every writing open of this layer.
void IgnoreFileSizeSignal();
// A directory on a DOS path opened for *at() calls; -1 when it cannot be.
int OpenDosDirectory(const std::string& dirPath, std::string* hostPath = nullptr);
// What DOS knows of an entry, from its host name and stat.
void FillInfo(const std::string& name, const struct stat& st, DosFileInfo* info);
// Tells whether an entry of a directory was made, removed or renamed since
// the watch started, on file systems whose changes all pass through this
// kernel. Move-only; a watch ends with its owner.
class DirectoryWatch {
public:
    DirectoryWatch() = default;
    DirectoryWatch(DirectoryWatch&& other) noexcept;
    DirectoryWatch& operator=(DirectoryWatch&& other) noexcept;
    ~DirectoryWatch();

    // Watches the directory open as dirFd from now on. False when it cannot
    // be watched (a network file system, no inotify, no watch left).
    bool start(int dirFd);
    void stop();
    // True after a change, and whenever nothing is watched.
    bool changed() const;

private:
    int watch_ = -1;
    unsigned long long mark_ = 0;
};
// DOS read-only: the owner may not write.
inline bool IsReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }

}  // namespace dos
