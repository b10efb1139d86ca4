// The "..." beside a revision field: the chosen file's revisions in a list,
// newest first, with their dates, authors, states, symbolic names and the
// first lines of their logs, read from the RCS file alone; Enter or a
// double click puts the revision into the field. The typed field works as
// it always did.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"
#include "runner/revision_list.h"
#include "services/resource_ids.h"

constexpr int PickRevisionButton = IDC_PICK_REVISION_BUTTON;
constexpr int PickRevisionTwoButton = IDC_PICK_REVISION_TWO_BUTTON;
constexpr int RevisionPickerList = IDC_REVISION_PICKER_LIST;
constexpr int RevisionPickerFile = IDC_REVISION_PICKER_FILE;

// The revision field a "..." button fills: the one beside it.
int FieldOfPickButton(int buttonId);

// The "..." of an operation dialog: the file it is for is list 21's current
// item, or in a dialog with two lists the one file of Selected files, else
// Selected's current item, else Available's. Without one the user is told
// to choose one. A revision picked goes into the field.
void PickRevisionForField(HWND dialog, bool twoLists, int fieldId);

// Opens the list of the RCS file's revisions over the owner: true with the
// revision picked, false after Cancel or after a message saying why the
// file gives no list (it cannot be read, it is damaged, it has none).
bool PickRevision(HWND owner, const std::string& rcsPath, const std::string& fileName, std::string* revision);

// A line of the list: the revision, its date, author, state, names and the
// first line of its log, in cells at the list's tab stops.
std::string RevisionPickerLine(const RcsRevisionEntry& entry);

BOOL REVISIONPICKERDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
