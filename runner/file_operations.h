// The file operations that Copy or move, Rename, Delete file and the user
// lock list do themselves: copying a file with its stamp, reading the locks
// from an RCS file's header, and telling exactly which host file a DOS path
// names before anything is deleted, replaced or renamed.
#pragma once

#include <optional>
#include <string>

// ---- Which file ---------------------------------------------------------------
// DOS paths resolve without regard to case; callers that must not act on
// another file than the one meant check the entry's own name or identity.
// The entry's name as it is on disk ("Makefile" for "C:\proj\makefile"),
// "" when there is none.
std::string HostEntryName(const std::string& dosPath);
// True when an entry of exactly this name (letter for letter) is in the
// directory.
bool HasExactEntry(const std::string& dosDirectory, const std::string& name);
// True when the entry is a symbolic link: its attributes are those of the
// file it points to, which lies wherever the link says.
bool IsLink(const std::string& dosPath);
// True when both paths name one file (device and inode, links followed):
// two projects sharing a directory, other spellings, symbolic links.
bool SameFile(const std::string& dosPathA, const std::string& dosPathB);

// ---- Copying --------------------------------------------------------------------
// Copies the source to the target, which must not exist yet, keeping the
// source's last-write time and read-only state. The copy is complete,
// flushed and closed before the target appears under its name; a failure
// (missing directory, full disk, unreadable source) leaves no target. 0 on
// success, 1 on failure.
int CopyFileKeepingStamp(const std::string& targetPath, const std::string& sourcePath);
// The same over an existing target, read-only or not, which the complete
// copy replaces in one step: a copy that fails (a full disk) leaves the old
// target as it was. 0 on success, 1 on failure.
int ReplaceFileKeepingStamp(const std::string& targetPath, const std::string& sourcePath);

// ---- The locks of an RCS file --------------------------------------------------
// The texts a lock list line shows besides the locks themselves.
constexpr const char* UnlockedText = "[unlocked]";
constexpr const char* NotRcsFileText = "[not an RCS file]";
constexpr const char* NotRegularFileText = "[not a regular file]";

// The lock text of an RCS file's header: the user:revision pairs in the
// order of the file, separated by single blanks, then what follows their
// ";" on that line up to its last ";" ("ann:1.3; strict"); UnlockedText
// without locks; NotRcsFileText when the bytes are no RCS header up to its
// locks. complete: the bytes are the whole file (or all that will be read).
// Without complete, an empty optional asks for more bytes.
std::optional<std::string> LockTextFromHeader(const std::string& headerBytes, bool complete);

// The lock text of the RCS file at the DOS path (without a line end), read
// without blocking and never past what the header needs; NotRegularFileText
// for a FIFO, a device or a directory. Empty after "Cannot open %s" (a
// message without owner) when the file cannot be opened.
std::optional<std::string> ReadLockLine(const std::string& rcsPath);
