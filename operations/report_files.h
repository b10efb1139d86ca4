// What the report operations leave for the viewer: the scratch directory
// "RCSTMP" of History and Contents, and the report a tool wrote, deleted
// once the viewer has closed (that very file, never another whose name
// differs from it only in case).
#pragma once

#include <string>

#include "platform/windows.h"

constexpr const char* ScratchDirectory = "RCSTMP";

enum class Scratch {
    Entered,
    Blocked,  // it cannot be entered (a file of that name): nothing runs there
    Refused,  // a link to another place: said, and the caller runs nothing
};
// Makes "RCSTMP" in the current directory (a directory that exists there
// is used as it is) and enters it. A link of that name is never used.
Scratch EnterScratchDirectory(HWND owner);
// Makes the directory above current again and removes "RCSTMP" when nothing
// else is in it.
void LeaveScratchDirectory();

// The name, as spelled on disk, of the file that a name finds in the
// current directory now ("" when it finds none): what a tool wrote under it.
std::string EntryOnDisk(const std::string& name);
// Deletes the file of exactly that name in the current directory, read-only
// or not; nothing when it is gone.
void DeleteEntryOnDisk(const std::string& entry);

// Puts the text above the report a tool wrote (the file of exactly that
// name in the current directory): the report is written again whole, the
// text first. False when it could not be; nothing is done for no text.
bool PutAboveReport(const std::string& entry, const std::string& text);
