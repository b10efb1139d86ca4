// The file operations that Copy or move, Rename, Delete file and the user
// lock list do themselves: copying a file with its stamp, reading the locks
// from an RCS file's header, and telling exactly which host file a DOS path
// names before anything is deleted, replaced or renamed.
#pragma once

#include <optional>
#include <string>

#include "platform/kernel.h"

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
// Copy or move copies through one batch of the layer (DosCopyBatch), so
// that the whole batch is made durable at once and every source stays until
// its copy is on disk under its name. CopyFileKeepingStamp writes the copy
// of sourceName (an exact entry of sourceDir) for targetName in targetDir as
// the batch's next, keeping the last-write time and the read-only state;
// the target appears only when the batch is committed. replace: the target
// (that very entry) is there and the user agreed to let it go, read-only or
// not. move: the source goes once its copy is in place. 0 on success, 1 on
// failure (a missing directory, a full disk, an unreadable source, a target
// where none may be): nothing of that copy stays.
int CopyFileKeepingStamp(DosCopyBatch& batch, const std::string& targetDir, const std::string& targetName,
                         const std::string& sourceDir, const std::string& sourceName, bool replace, bool move);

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
// The same without a message: "" when the file cannot be opened.
std::string ReadLockTextQuietly(const std::string& rcsPath);
