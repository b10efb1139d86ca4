// The file a one-list operation dialog works on, and the head revision it
// proposes for it (Diff, Contents and Delete revision).
#pragma once

#include <string>

#include "platform/windows.h"

// The name of list 21's current item, "" when it has none.
std::string SelectedFileName(HWND dialog);
// A selection change in list 21: the revision field (20) gets the head
// revision of the chosen file's RCS file; one that cannot be read empties
// it, after ReadHeadRevision's message.
void ProposeHeadRevision(HWND dialog);
// The revision field (20) as OK takes it: 12 characters at most, reduced
// to its first word.
std::string RevisionFieldText(HWND dialog, int fieldId);
