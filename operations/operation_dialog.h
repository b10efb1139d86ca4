// The frame every operation dialog shares: the listed directory, the pair of
// selection lists (or the one list), Select All, Reset, Project, Help, the OK
// rule evaluated before every message, and the per-operation table. Each
// operation supplies only what differs (its hooks below).
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"
#include "runner/runner.h"
#include "services/resource_ids.h"

// Control ids common to the operation templates.
constexpr int AvailableList = IDC_AVAILABLE_LIST;
constexpr int SelectedList = IDC_SELECTED_LIST;
constexpr int PathText = IDC_PATH_TEXT;       // receives the listed directory
constexpr int ListTitles = IDC_LIST_TITLES;
constexpr int SelectAllButton = IDC_SELECT_ALL_BUTTON;
constexpr int ResetButton = IDC_RESET_BUTTON;
constexpr int ProjectButton = IDC_PROJECT_BUTTON;
constexpr int SuggestButton = IDC_SUGGEST_BUTTON;
constexpr int CommentField = IDC_COMMENT_FIELD;   // Check in's comment (OK rule)
constexpr int RevisionField = IDC_REVISION_FIELD;  // the revision of several operations (OK rule)

// Symbolic names are read to 12 characters.
constexpr int ShortFieldLimit = 12;
// Revisions are taken whole, however many numbers nested branches give
// them: the field keeps its size and scrolls.
constexpr int RevisionFieldLimit = static_cast<int>(MaxRevision);

// The lists of one open dialog, kept from WM_INITDIALOG on.
struct SelectionLists {
    HWND available = 0;  // list 21
    HWND selected = 0;   // list 133; 0 in a one-list dialog
    // While the operation's initialise hook runs: the listing that has just
    // filled list 21, entry k behind item k, so that the opening's pass
    // reads no directory twice. Empty at any other time.
    std::vector<DlgDirEntry> listed;
};

// A pass over both lists (a suggestion): the wait cursor shows and neither
// list redraws until EndListPass, which repaints both once.
HCURSOR BeginListPass(HWND first, HWND second);
void EndListPass(HWND first, HWND second, HCURSOR previous);
// Deletes the marked items of a list, from the last to the first.
void DeleteMarkedItems(HWND list, const bool* marks, int count);

// Moves the source list's current item to the target (sorted insertion);
// nothing when the source has no current item.
void MoveCurrentItem(HWND target, HWND source);
// Moves every item of the source to the target, repainting both once.
void MoveAllItems(HWND target, HWND source);

// When OK is enabled.
enum class OkRule {
    SelectedNotEmpty,         // list 133 holds a file
    SelectedAndComment,       // ... and the comments field 19 is not empty
    FileSelected,             // list 21 has a current item
    FileAndRevision,          // ... and field 20, reduced to its first word, is not empty
    FileAndAcceptableName,    // ... and the operation's okCondition says yes
};

// What a double-click in list 21 does.
enum class DoubleClickAction {
    MoveToSelected,           // two-list dialogs
    Ok,
    SelectionChangeThenOk,    // fill the revision as a selection change does, then OK
    Nothing,
};

// One row of the table the eleven operation dialogs share.
struct OperationDialog {
    const char* templateName;
    const char* caption;
    int lists;                // 2: Available and Selected; 1: Available only
    OkRule okRule;
    DoubleClickAction doubleClick;
    const char* helpKey;
};

enum OperationId {
    CheckInOperation,
    CheckOutOperation,
    LockOperation,
    LockListOperation,
    DeleteFileOperation,
    CopyMoveOperation,
    HistoryOperation,
    DiffOperation,
    ContentsOperation,
    DeleteRevisionOperation,
    RenameOperation,
    AnnotateOperation,
    OperationCount
};

extern const OperationDialog OperationTable[OperationCount];

// What one operation adds to the frame. Every hook may be null.
// Each operation names only the hooks it has; the rest stay empty.
struct OperationHooks {
    OperationId operation;
    SelectionLists* lists = nullptr;  // filled by the frame at WM_INITDIALOG
    bool listAtInit = true;           // false: the operation lists itself (Check in)
    const int* checkBoxes = nullptr;  // ids toggled by the frame, ended by 0
    int radioFirst = 0, radioLast = 0;  // a radio pair the frame checks; 0 when none
    // After the frame's steps 1-3 of WM_INITDIALOG: defaults, then Suggest.
    void (*initialise)(HWND dialog) = nullptr;
    // A command the frame does not handle; TRUE when the operation did.
    BOOL (*command)(HWND dialog, int id, WORD notification, HWND control) = nullptr;
    // OK (1): run the operation; it ends the dialog itself (or keeps it open).
    void (*ok)(HWND dialog) = nullptr;
    // Selection change in list 21 (Diff, Contents, Delete revision).
    void (*selectionChange)(HWND dialog) = nullptr;
    // The operation's part of the OK rule beyond the lists (Rename).
    BOOL (*okCondition)(HWND dialog) = nullptr;
};

// The files an operation dialog opens with when a window that shows them
// (the Status window) opens it for them: exactly these in Selected, and
// nothing else there. Made just before ModalDialog; the dialog's first
// WM_INITDIALOG takes it, and what no dialog took goes with the object, so
// that a dialog opened any other way opens as always.
class OpeningChoice {
public:
    // newFiles: working files without RCS files (Check in's New mode).
    explicit OpeningChoice(std::vector<std::string> items, bool newFiles = false);
    ~OpeningChoice();
    OpeningChoice(const OpeningChoice&) = delete;
    OpeningChoice& operator=(const OpeningChoice&) = delete;
    const std::vector<std::string>& items() const { return items_; }
    bool newFiles() const { return newFiles_; }
private:
    std::vector<std::string> items_;
    bool newFiles_;
};
// While an operation's initialise hook runs for a dialog opened for chosen
// files: that choice (the operation lists what it needs and suggests
// nothing; the frame then selects the files). Null at any other time.
const OpeningChoice* OpeningChoiceOfDialog();

// The frame's dialog procedure; each operation's DLGPROC calls it.
BOOL OperationDialogProc(const OperationHooks& operation, HWND dialog, UINT message,
                         WPARAM wParam, LPARAM lParam);

// Lists the files (no directories, no drives) of directory\pattern into the
// list, replacing its content; the path static 22 shows the directory. A
// directory that cannot be listed leaves the list empty, without a message.
// The listed directory becomes current. listed, when given, receives what
// the listing read (entry k behind item k, with its write time and
// identity), so that the pass that follows needs no second look at the
// directory.
void ListDirectoryFiles(HWND dialog, int listId, const std::string& directory,
                        const std::string& pattern, std::vector<DlgDirEntry>* listed = nullptr);
// The same for an RCS directory, as every dialog lists one: each item is
// the working file an RCS file stands for ("a.c" for "a.c,v"), listed once
// however many forms of it there are, and each entry is that RCS file's.
// The pattern picks RCS files by their names on disk.
void ListRcsFiles(HWND dialog, int listId, const std::string& rcsDir, const std::string& workDir,
                  const std::string& pattern, std::vector<DlgDirEntry>* listed = nullptr);

// The name of the RCS file that stands for the item in the current
// project's RCS directory ("a.c,v" or "a.c"), for the paths a one-file
// operation gives the runner and the readers; a missing one is named as a
// new one would be.
std::string CurrentRcsName(const std::string& item);

// Whether the table's OK rule allows OK now.
bool OkAllowed(const OperationHooks& operation, HWND dialog);
