// Kernel and DOS services: drives mapped onto host directories, DOS paths
// resolved without regard to case, the current drive and per-drive current
// directories, file tests and times, OpenFile, the profile (INI) functions,
// WinExec and the single-instance test. No Qt here: the runner uses it too.
#pragma once

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/wintypes.h"

// ---- Drives ---------------------------------------------------------------
// Drive numbers as _chdrive counts them: 1 is A:, 3 is C:, 26 is Z:.
// C: is $HOME, Z: is "/", others come from the file "drives.ini" in the
// profile directory (section [Drives], one key per letter: D=/srv/src).

// Reads the drive map and the profile directory again from the environment
// (HOME, XDG_CONFIG_HOME) and the drives file, and resets every current
// directory to its drive's root, C: current. Tests call it after they point
// HOME and XDG_CONFIG_HOME at a fresh temporary directory.
void DosReset();
// Maps a drive letter onto a host directory for this process (tests, tools).
void DosMapDrive(char letter, const std::string& hostRoot);
// The host root of a drive letter, or "" when the drive is not mapped.
std::string DosDriveRoot(char letter);
// The mapped drive letters, in order ("CZ" at least).
std::string DosDriveLetters();
// The directory where profile files live: $XDG_CONFIG_HOME/quillmark, else
// ~/.config/quillmark. Created on first write.
std::string ProfileDirectory();

// ---- Current drive and directory -------------------------------------------
// The process's real current directory follows the current drive's current
// directory, so that a started child inherits it.
int DosGetDrive();                         // 1 = A:
int DosChangeDrive(int drive);             // 0 on success, -1 when unmapped
int DosChangeDir(const std::string& path); // 0 on success, -1 on failure
// "C:\PROJ\RCS" (upper-case drive letter, case of the host's names); "" on
// failure. Never ends in a backslash except at a drive's root ("C:\").
std::string DosGetCwd();
// The current directory of one drive (1 = A:), as DosGetCwd shows it.
std::string DosGetDriveCwd(int drive);

// ---- Paths --------------------------------------------------------------
// Resolves a DOS path (relative to the current drive and directory, or with
// a drive, absolute or not) to a host path. Each existing component resolves
// to the host entry that equals it, else to one that equals it without regard
// to case; a missing last component is kept as written, so that files can be
// created. Returns "" for a path on an unmapped drive or with a missing
// directory on the way. Directory scans are cached and reused.
std::string DosToHostPath(const std::string& dosPath);
// The host name a DOS name finds in a host directory, as DosToHostPath
// resolves a path's last name: the entry equal to it, else one equal to it
// without regard to case, else the name as written; "" when the directory
// does not exist. For many names in one directory, resolved once.
std::string DosNameInHostDirectory(const std::string& hostDir, const std::string& name);
// The DOS form of a host path: under the drive whose root is its longest
// prefix. "" when no drive holds it.
std::string HostToDosPath(const std::string& hostPath);
// The nearest directory at or above the path, links resolved and up to the
// host's root, that holds a directory of that exact name ("CVSROOT"), as a
// DOS path; "" when none does or the path does not exist.
std::string DosFindDirectoryAbove(const std::string& dosPath, const std::string& name);
// Fully qualifies a DOS path ("sub\f.c" -> "C:\HOME\SUB\f.c") without
// resolving case; the form OpenFile's OF_PARSE gives.
std::string DosFullPath(const std::string& dosPath);
// _splitpath: drive ("C:"), directory ("\proj\"), base name, extension (".c").
void DosSplitPath(const std::string& path, std::string* drive, std::string* dir,
                  std::string* fname, std::string* ext);
// Forgets cached directory scans (after changes made outside this layer).
void DosFlushDirectoryCache();
// How many times the cache has read a directory, for tests and benchmarks.
unsigned long long DosDirectoryScanCount();

// ---- Files and directories ------------------------------------------------
constexpr unsigned DOS_A_RDONLY = 0x01;
constexpr unsigned DOS_A_HIDDEN = 0x02;
constexpr unsigned DOS_A_SUBDIR = 0x10;
constexpr unsigned DOS_A_ARCH = 0x20;
// Neither a regular file nor a directory (a FIFO, a device, a socket), as
// DOS marked its devices: never opened as a file.
constexpr unsigned DOS_A_DEVICE = 0x40;

int DosMkdir(const std::string& path);   // 0 or -1
int DosRmdir(const std::string& path);   // 0 or -1
int DosUnlink(const std::string& path);  // 0 or -1
// True when an entry of that name is there: a file, a directory, a link (a
// dangling one too) or anything else; in any case, or only spelled exactly
// as the path's last name is.
bool DosEntryExists(const std::string& path, bool exactName = false);
// Never replaces an existing file: -1 when the target exists.
int DosRename(const std::string& from, const std::string& to);
// access(): mode 0 existence, 2 write, 4 read, 6 both. 0 when allowed.
int DosAccess(const std::string& path, int mode);
bool DosFileExists(const std::string& path);       // a file, not a directory
bool DosDirectoryExists(const std::string& path);
// _dos_getfileattr / _dos_setfileattr: 0 on success. Only DOS_A_RDONLY is
// settable; it maps onto the owner's write permission.
int DosGetFileAttr(const std::string& path, unsigned* attributes);
int DosSetFileAttr(const std::string& path, unsigned attributes);

// Device and inode: what tells one host entry from another whatever its
// name, so that nothing is taken for the file it only resembles.
struct DosFileId {
    unsigned long long device = 0, inode = 0;
    bool operator==(const DosFileId&) const = default;
};

struct DosFileInfo {
    std::string name;        // host name as it is
    unsigned attributes = 0; // DOS_A_*
    long long size = 0;
    std::time_t writeTime = 0; // in whole seconds, rounded down to an even second
    DosFileId id;            // of the file a link leads to, as the times are
};
// stat(): 0 on success.
int DosStat(const std::string& path, DosFileInfo* info);
// Sets the last-write time (whole seconds). 0 on success.
int DosSetWriteTime(const std::string& path, std::time_t writeTime);
// The entries of a directory, without "." names; ".." is not included.
// Returns false when the directory cannot be read.
bool DosListDirectory(const std::string& dirPath, std::vector<DosFileInfo>* entries);
// fopen on a DOS path ("rb", "wb", ...). nullptr on failure.
std::FILE* DosFopen(const std::string& path, const char* mode);
// open(2) of a host path that a user can replace (the runner's list, input
// and output files): only a regular file opens, or one created as such, and
// a FIFO or a device never blocks the call; -1 with errno EACCES (EISDIR for
// a directory) otherwise. Close on exec.
int OpenHostRegularFile(const std::string& hostPath, int flags, unsigned mode = 0666);
// Copies a whole file, keeping its last-write time; never replaces an
// existing target unless overwrite is true. 0 on success. The copy is on
// disk before it appears under its name (a one-copy DosCopyBatch).
int DosCopyFile(const std::string& from, const std::string& to, bool overwrite);

// ---- Copies as one batch ----------------------------------------------------
// Copies and moves of many files, made durable as a whole. Each copy is
// written as it is added, into a temporary in a run of its target
// directory's hidden folder (so that a killed process leaves nothing a
// recovery does not remove). commit() then makes all of them durable at
// once (one syncfs per file system for a batch, fdatasync of each for a
// few), renames them into place, syncs each target directory, and only
// then removes the sources of the moves and syncs their directories. A
// failure at any step, a batch ended without commit and a process killed
// at any moment leave every source and every old target as it was: a
// source goes only once its copy is on disk under its name, and an old
// target only by the rename of a complete copy over it. Each directory is
// opened once per batch; names are exact entries of those directories.
// Tests stop a process between the steps of a commit: the hook, when set,
// is called before the renames and before the removals of moved sources.
enum class DosCopyStep { Placing, Removing };
extern void (*DosCopyStepHook)(DosCopyStep step);

class DosCopyBatch {
public:
    DosCopyBatch();
    // Drops what is not committed: nothing of it is placed.
    ~DosCopyBatch();
    DosCopyBatch(const DosCopyBatch&) = delete;
    DosCopyBatch& operator=(const DosCopyBatch&) = delete;
    // Copies the entry spelled exactly as sourceName in sourceDir (a
    // regular file; links followed) for the name targetName in targetDir,
    // keeping its permissions and times. replace: the target is there and
    // the copy takes its place, read-only or not, provided it is still that
    // very entry at commit; otherwise nothing of that name may be there
    // then. move: the source goes once its copy is in place. False when the
    // copy cannot be written whole (a full disk, an unreadable source, a
    // missing directory): nothing of it stays. The index of a copy is the
    // number of copies added before it.
    bool add(const std::string& sourceDir, const std::string& sourceName,
             const std::string& targetDir, const std::string& targetName, bool replace, bool move);
    std::size_t size() const;
    // True when a copy not yet committed replaces this file or moves it
    // away, or takes a name like this one (in any case) in the directory:
    // what a later step would find there depends on the commit.
    bool touches(const DosFileId& id) const;
    bool takesName(const std::string& targetDir, const std::string& name);
    // Commits the copies added since the last commit. The index of the
    // first copy that could not be made durable or placed, or size() when
    // all are in place. The copies before it are in place (their sources
    // gone, for moves, unless sourceKept); from it on, no source goes, and
    // no copy is placed (but where only a target directory's sync failed,
    // the copies already renamed there stay beside their sources).
    std::size_t commit();
    // A move whose source stayed after its copy was placed: the file system
    // kept it, or it was no longer the file that was copied.
    bool sourceKept(std::size_t index) const;

private:
    struct Directory;
    struct Copy;
    Directory* directory(const std::string& path, bool host);
    bool addIn(Directory* source, const std::string& sourceName, Directory* target,
               const std::string& targetName, bool replace, bool move);
    std::size_t place(std::size_t first, std::size_t end);
    void drop(std::size_t first, std::size_t end);
    friend int DosCopyFile(const std::string& from, const std::string& to, bool overwrite);
    std::string pendingName(const Directory& dir, const std::string& name) const;
    std::vector<std::unique_ptr<Directory>> directories_;
    std::vector<Copy> copies_;
    std::size_t committed_ = 0;
    // What the copies not yet committed touch, so that a pass asks in
    // constant time, not once per copy for every file.
    std::unordered_set<std::string> pendingIds_, pendingNames_;
};

// ---- Passes over directories ------------------------------------------------
// On a network file system (NFS, SMB, FUSE, 9p, ...) the stats of a pass
// are made this many at a time.
constexpr std::size_t DosRemoteRequestsInFlight = 16;
// The entries of a directory for one pass over it: one readdir and one stat
// per entry (links followed, dangling ones left out), no "." names, in the
// directory's own order. False when the directory cannot be read.
bool DosReadDirectory(const std::string& dirPath, std::vector<DosFileInfo>* entries);
// The directory's entry spelled exactly as the name, in no other case (links
// followed). 0 on success.
int DosStatEntry(const std::string& dirPath, const std::string& name, DosFileInfo* info);

// The files of one directory found by the names of another's listing, one
// stat each: the entry spelled as the name, else, unless exact is asked, one
// equal to it without regard to case (the first in byte order; the
// directory is read once, at the first such need), as DOS paths resolve.
// Directories are not found.
class DosDirectoryFiles {
public:
    explicit DosDirectoryFiles(const std::string& dirPath);
    // The same over a listing of the directory just read (DosReadDirectory's
    // entries): files are found among them, as find() would find them on
    // disk then, without a stat.
    DosDirectoryFiles(const std::string& dirPath, std::vector<DosFileInfo> listed);
    ~DosDirectoryFiles();
    DosDirectoryFiles(const DosDirectoryFiles&) = delete;
    DosDirectoryFiles& operator=(const DosDirectoryFiles&) = delete;
    bool find(const std::string& name, bool exact, DosFileInfo* info);
    // Tells that find() will be asked for these names, each once: on a
    // network file system their stats are made now, several at a time, and
    // each find of such a name takes its answer once. Elsewhere nothing.
    void prefetch(const std::vector<std::string>& names);
    // Only a file whose name differs from this one in case alone.
    bool findOtherCase(const std::string& name, DosFileInfo* info);
    // The entry a DOS path "directory\name" names, of any kind (a
    // directory too): spelled as the name, else, unless exact is asked, one
    // equal to it without regard to case, the first in byte order.
    bool findEntry(const std::string& name, bool exact, DosFileInfo* info);
    // The listing it was made over (empty for one that stats).
    const std::vector<DosFileInfo>& listed() const { return listed_; }
    // Opens a listed file of the directory for reading: only while its name
    // holds the very file listed (device and inode) and that is a regular
    // file, and never blocking. HFILE_ERROR otherwise.
    HFILE openListed(const DosFileInfo& listed) const;
private:
    void index();
    bool statName(const std::string& name, struct stat* st);
    int fd_ = -1;
    bool remote_ = false;
    std::unordered_map<std::string, std::pair<bool, struct stat>> prefetched_;
    bool indexed_ = false;
    std::unordered_map<std::string, std::string> byLowerName_;  // files
    std::unordered_map<std::string, std::string> entryByLowerName_;  // any entry
    bool fromListing_ = false;
    std::vector<DosFileInfo> listed_;
    bool namesIndexed_ = false;
    std::unordered_map<std::string_view, std::size_t> byName_;  // views of listed_'s names
};

// ---- Files set aside, and the program's own files -------------------------
// A run of the program's files in one directory, kept in the directory's
// hidden folder ".quillmark-aside" with a record of each, so that a later
// process can finish what a killed one left: a run's folder is locked while
// the run lasts, and a run whose lock is free is over. A run holds
// - files taken out of the directory's way for a while (Force check out,
//   until the runner has written them again): each goes under a short name
//   into the run's folder, with a record of its own name, and comes back
//   exactly;
// - files the program wrote into the directory for a while (job files for
//   the runner): each is made in the run's folder and given its name in the
//   directory only when complete, so that one left by a killed run is known
//   for the program's own, and only that very file is ever removed;
// - temporaries the layer writes there (a copy on its way to its name),
//   which a run that is over leaves for removal.
// The programs WinExec starts while a run lasts hold its lock too (see
// LentDescriptorsVariable), so a run is not over while the runner it
// started, or the runner's tool, still works.
constexpr const char* DosAsideFolder = ".quillmark-aside";

struct DosAsideCopy {
    std::string name;  // its own name, as on disk
    std::string slot;  // its name in the run's folder
    DosFileId id;
};

// What became of a file a run writes as its own.
enum class DosOwnWrite {
    Written,
    InTheWay,    // an entry of that name (in any case) is there, and stays
    Failed,      // it could not be made or written whole (a full disk)
    Unrecorded,  // no record can be kept here (no hidden folder, no links)
};

class DosAsideRun {
public:
    DosAsideRun() = default;
    // Ends the run; what is still set aside, or still written, waits for
    // DosRecoverAside.
    ~DosAsideRun();
    DosAsideRun(const DosAsideRun&) = delete;
    DosAsideRun& operator=(const DosAsideRun&) = delete;
    DosAsideRun(DosAsideRun&& other) noexcept;
    DosAsideRun& operator=(DosAsideRun&& other) noexcept;
    // Starts a run in the directory (a DOS path, or a host path for the
    // layer's own copies); false when its hidden folder cannot be made or
    // used.
    bool begin(const std::string& dirPath);
    bool beginHost(const std::string& hostDir);
    // Takes the entry spelled exactly as the name out of the way, provided it
    // is still the file id names. False when it stays where it is.
    bool setAside(const std::string& name, const DosFileId& id);
    const std::vector<DosAsideCopy>& copies() const { return copies_; }
    // The copy is not wanted any more (its file was written again).
    void discard(const DosAsideCopy& copy);
    // Gives the copy back under its own name, or, when a file has taken that
    // name meanwhile, under a visible name beside it ("name.forced", cut to
    // fit), which *keptAs receives ("" otherwise). False when it cannot go
    // back at all: it stays set aside.
    bool giveBack(const DosAsideCopy& copy, std::string* keptAs);
    // Writes a new file of the name into the directory, whole, as one of the
    // run's own; never over an entry that is there (in any case).
    DosOwnWrite writeOwn(const std::string& name, const std::string& content);
    // Takes a file that is in the directory under exactly that name, and is
    // still the file id names, as one of the run's own (a tool wrote it for
    // the program): from now on it goes as the files the run wrote do, and
    // a run that is over leaves it for DosRecoverAside. False when it is not
    // there as such, or no record can be kept.
    bool adoptOwn(const std::string& name, const DosFileId& id);
    // Removes the run's own files, each only while its name still holds the
    // very file the run wrote.
    void removeOwn();
    // Lets the run's own files go without removing them: they stay in the
    // directory as anybody's files, and no recovery will remove them.
    void disownAll();
    // A temporary in the run's folder, open for writing (-1 when it cannot
    // be made); its name there goes to *slot. placeTemporary gives it the
    // name in the directory (over an entry of that name only when replace is
    // true); dropTemporary removes one that was not placed.
    int makeTemporary(std::string* slot);
    bool placeTemporary(const std::string& slot, const std::string& name, bool replace);
    void dropTemporary(const std::string& slot);
    // The run's folder, open (-1 without a run), for the temporaries in it.
    int runDescriptor() const;
    // Removes the run's folder when nothing is left in it; the run is over.
    void end();
private:
    bool beginIn(int dirFd);
    std::string nextSlot(const char* recordSuffix, const std::string& recordText);
    std::string host_;    // the directory
    int dirFd_ = -1;
    int asideFd_ = -1;    // its hidden folder
    int runFd_ = -1;      // the run's folder in it, locked
    std::string runName_;
    int slots_ = 0;       // slots given out in this run
    std::vector<DosAsideCopy> copies_;
    std::vector<DosAsideCopy> own_;
};

// A copy that a recovery could not give back under its own name: kept as
// keptAs beside the file that has taken the name, or, with keptAs empty,
// still in the hidden folder.
struct DosKeptCopy {
    std::string name;
    std::string keptAs;
};
// Finishes every run of the directory that is over: gives back the copies
// it set aside, removes the files it wrote that are still the ones it
// wrote, and removes its temporaries.
void DosRecoverAside(const std::string& dirPath, std::vector<DosKeptCopy>* kept);

// ---- OpenFile ---------------------------------------------------------------
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_PARSE = 0x0100;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_EXIST = 0x4000;

struct OFSTRUCT {
    BYTE cBytes = sizeof(OFSTRUCT);
    BYTE fFixedDisk = 1;
    WORD nErrCode = 0;
    char szPathName[128] = {};
};
// OF_PARSE: qualifies the name into szPathName, returns 0, or HFILE_ERROR for
// a name DOS would refuse (bad characters, empty base name, longer than 127).
// A qualified form longer than 127 (a deep current directory) is no error for
// any style: szPathName then holds the name as given ("" when that is longer).
// OF_EXIST: tests for the file and closes it. OF_CREATE: creates or
// truncates. OF_READ/OF_WRITE/OF_READWRITE: opens. HFILE_ERROR on failure.
HFILE OpenFile(const char* fileName, OFSTRUCT* of, UINT style);
// Creates a new file for writing, as DOS's create-new does: never one that
// is there already in any case (not truncated, not written through a link,
// a dangling one included). HFILE_ERROR on failure; *exists tells whether
// an entry of that name was in the way.
HFILE DosCreateNew(const std::string& path, bool* exists = nullptr);
int _lread(HFILE file, void* buffer, unsigned count);
int _lwrite(HFILE file, const void* buffer, unsigned count);
long _llseek(HFILE file, long offset, int origin);
HFILE _lclose(HFILE file);

// ---- Files of the program's own beside the profile -------------------------------
// A file in the profile directory, named by its path there ("authors/x.map"):
// its whole text (at most ProfileSizeLimit bytes), "" for a missing one;
// false when it is no regular file or cannot be read.
bool ReadProfileDirectoryFile(const std::string& relativePath, std::string* text);
// Writes it whole, its folders made as needed, replacing the file
// atomically, so that a reader sees the old text or the new one. False when
// it cannot.
bool WriteProfileDirectoryFile(const std::string& relativePath, const std::string& text);
// Removes it, when it is a regular file; true when none is left there.
bool RemoveProfileDirectoryFile(const std::string& relativePath);

// ---- Profile (INI) files -----------------------------------------------------
// A bare file name is looked up in ProfileDirectory(); a path is used as it
// is (DOS or host form). Sections and keys match without regard to case;
// single keys are read and written in place, every other byte of the file is
// kept, a missing file reads as empty, and each write replaces the file
// atomically. Line ends of the file (CR LF or LF) are kept.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* fileName);
// maxLength: the longest text kept (the read width less the terminator).
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, int maxLength,
                                    const std::string& fileName);
// A decimal number of any length, held at the ends of int's range.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);
// Several keys of one section in one replacement of the file: the same
// result as a WritePrivateProfileString per key, in order, but all or
// nothing. FALSE, the file untouched, when a key or value would be refused
// or the file cannot be read or replaced.
struct ProfileKey {
    std::string key;
    std::string value;
};
BOOL WritePrivateProfileKeys(const std::string& section, const std::vector<ProfileKey>& keys,
                             const std::string& fileName);
// The host path a profile file name resolves to.
std::string ProfileFilePath(const std::string& fileName);
// The largest profile file read whole. Of a larger one only the lines that
// lie wholly within its first ProfileSizeLimit bytes are read, and it is
// never written (the writes give FALSE, the file untouched); nor is a file
// that a write would take beyond the limit.
constexpr std::size_t ProfileSizeLimit = std::size_t{16} << 20;
// A profile file read once, for a reader of many keys (the settings
// loader): the answers of the single-key reads, from one read of the file
// and in memory about its size, whatever changes the file afterwards.
class ProfileSnapshot {
public:
    explicit ProfileSnapshot(const std::string& fileName);
    // GetPrivateProfileString's and GetPrivateProfileInt's answers.
    std::string getString(const std::string& section, const std::string& key,
                          const std::string& defaultValue, int maxLength) const;
    UINT getInt(const std::string& section, const std::string& key, int defaultValue) const;
    // The names of the sections (section NULL) or of one section's keys,
    // as GetPrivateProfileString lists them into a buffer.
    int names(const char* section, char* buffer, int size) const;

private:
    bool lookUp(const std::string& section, const std::string& key, std::string* value) const;
    std::string content_;
    // The section last looked up, so that its keys are found without
    // passing over the sections before it again.
    mutable bool sectionKnown_ = false;
    mutable std::string sectionName_;
    mutable std::size_t sectionHeader_ = 0, sectionEnd_ = 0;
};

// ---- Programs -----------------------------------------------------------
// Starts a program from a command line split by the quoting rule of
// platform/cmdline.h, in the current directory, with the show state. A
// first word "harbel.pif" names the runner installed beside this program.
// Returns a value above 32 only when the program really started.
UINT WinExec(const char* commandLine, UINT showState);
// The started program inherits the descriptors this process lends (the
// locks of open set-aside runs) and no others; this variable of its
// environment lists them ("5,7"). A program that holds them keeps the
// lenders' runs from counting as over.
constexpr const char* LentDescriptorsVariable = "QUILLMARK_LENT_DESCRIPTORS";
// A started program learns where the program's main window is from this
// variable ("left,top,width,height" of its frame on the screen), so that the
// runner's console opens centred over it; the window layer sets the hook
// that tells, and the variable is left out while there is no such window.
constexpr const char* MainWindowFrameVariable = "QUILLMARK_MAIN_WINDOW";
extern bool (*MainWindowFrameHook)(RECT* frame);
// The executable a command line's first word names, as WinExec finds it: a
// host path with a "/" or a DOS path as it is, else the file of that name in
// PATH's absolute directories; "" when that is no executable file.
std::string FindProgram(const std::string& word);
// The process id of the program the last successful WinExec started.
int LastExecProcessId();
// True while a program that WinExec started runs (false for any other
// process id); reaps it once it has ended.
bool IsProcessRunning(int processId);
// Reaps every program WinExec started that has ended, so that none stays a
// zombie.
void ReapEndedPrograms();
// A descriptor that is readable while a program WinExec started has ended
// and waits for ReapEndedPrograms (-1 when the host cannot tell).
int ProgramEndsDescriptor();
// The exit code of a program WinExec started, once it has ended, waiting up
// to that many milliseconds for its end. False while it still runs, when a
// signal ended it, or for a process that is not one of ours.
bool ProgramExitCode(int processId, int waitMilliseconds, int* code);
// The directory of the running executable.
std::string ProgramDirectory();
// True when a program of that name is installed on PATH (its absolute
// entries only, as WinExec and the runner look programs up).
bool ProgramOnPath(const std::string& name);

// ---- Single instance ----------------------------------------------------
// One running copy of a program per user: a lock on a file named after the
// program in the profile directory, held while the object that took it
// lives. Programs the holder starts do not inherit it.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another copy holds the lock; true when this object holds
    // it now (or held it already), and when no lock file can be made, since
    // nothing can be told then and the program may run.
    bool take(const char* programName);
    // Gives the lock back: the next copy may run.
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// ---- Texts ------------------------------------------------------------------
// Widths count bytes, as the system's buffers do. The length of the longest
// start of the text that fits in maxBytes and does not end inside a letter
// of UTF-8 (a byte that is no UTF-8 counts as a letter of its own).
std::size_t Utf8FitLength(const std::string& text, std::size_t maxBytes);
// A text (a file name) as it can be shown so that no two texts look alike:
// well-formed UTF-8 letters as they are; a line feed, a carriage return and
// a tab as <LF>, <CR> and <TAB>; every other control character, and every
// byte that is no part of a well-formed letter, as <0xNN>.
std::string VisibleText(const std::string& text);

// ---- Environment ----------------------------------------------------------
// getenv for the system's code: "" when not defined, and *defined tells.
// ROOTDIR, when the host does not define it, is the root of the GNU RCS
// installation on PATH ("Z:\usr" for /usr/bin/ci), undefined without one.
std::string GetEnvironmentText(const char* name, bool* defined);
// The name of the account the program runs as ("" when it has none).
std::string ProcessAccountName();
