// The file a one-list operation dialog works on, the head revision it
// proposes for it (Diff, Contents and Delete revision), and the names an
// operation may put into a path.
#pragma once

#include <string>

#include "platform/windows.h"

// The name of list 21's current item, "" when it has none. The lists hold
// files only, so a name in brackets is a file's own, not a directory's.
std::string SelectedFileName(HWND dialog);
// A name goes into a DOS path as "directory\name": one that holds a
// backslash would name a file in a subdirectory instead. Such a name is
// refused with a message naming it (the dialog stays open): false.
bool ChosenNameFitsPath(HWND dialog, const std::string& name);
// The same for every item of a list, before anything is done to any.
bool ListedNamesFitPaths(HWND dialog, HWND list);
// A selection change in list 21: the revision field (20) gets the head
// revision of the chosen file's RCS file; one that cannot be read empties
// it, after ReadHeadRevision's message, and so does a name no path can carry.
void ProposeHeadRevision(HWND dialog);
// A revision field (20, or Diff's 30) as OK takes it: whole, reduced to
// its first word.
std::string RevisionFieldText(HWND dialog, int fieldId);
