// Browsing for a directory as the Add/Modify project dialog does: a list of
// the subdirectories and drives of the directory shown in a static text,
// entered by a double click. Export to Git browses for its target the same
// way.
#pragma once

#include <string>

#include "platform/windows.h"

// Lists the directory's subdirectories and drives into the list, its path
// into the text, and makes it current. A directory that is gone or cannot
// be read falls back to its drive's root, and that to "c:\", so the dialog
// always shows a place to browse from. False when it had to fall back.
bool ListBrowseDirectory(HWND dialog, int list, int text, const std::string& directory);
// A double click on an entry of the list: enters that directory or drive and
// lists it. False when no entry was selected.
bool EnterBrowseEntry(HWND dialog, int list, int text);
