// Hostile file names in the working and RCS directories, through every
// operation dialog with the real runner and GNU RCS. Each operation either
// acts on the chosen file or refuses it with a message naming it; every
// other entry below the test's root (the other project and the files
// outside that links point to included) keeps its bytes, inode, mode and
// time; no shell runs; a name that begins with "-" never reaches a program
// as a word of its own.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "operations/checkin.h"
#include "operations/checkout.h"
#include "operations/contents.h"
#include "operations/copy_move.h"
#include "operations/delete_file.h"
#include "operations/delete_revision.h"
#include "operations/diff.h"
#include "operations/history.h"
#include "operations/lock.h"
#include "operations/lock_list.h"
#include "operations/rename.h"
#include "runner/runner.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/hostile_world.h"
#include "viewer/text_viewer.h"

namespace {

namespace fs = std::filesystem;

enum Operation {
    CheckIn,
    CheckInNew,
    CheckOut,
    ForceCheckOut,
    Lock,
    LockList,
    History,
    Diff,
    Contents,
    DeleteRevision,
    DeleteFile,
    Copy,
    Move,
    Rename,
};

const char* const OperationNames[] = {"CheckIn", "CheckInNew", "CheckOut", "ForceCheckOut", "Lock",
                                      "LockList", "History", "Diff", "Contents", "DeleteRevision",
                                      "DeleteFile", "Copy", "Move", "Rename"};

const std::set<Operation> EveryOperation = {CheckIn, CheckInNew, CheckOut, ForceCheckOut, Lock,
                                            LockList, History, Diff, Contents, DeleteRevision,
                                            DeleteFile, Copy, Move, Rename};
// Operations that hand their files to the runner in a list file.
const std::set<Operation> ListFileOperations = {CheckIn, CheckInNew, CheckOut, ForceCheckOut, Lock};
// Operations whose tools write the chosen files.
const std::set<Operation> ToolsWrite = {CheckIn, CheckInNew, CheckOut, ForceCheckOut, Lock, DeleteRevision};
// Operations that start the runner.
const std::set<Operation> RunnerOperations = {CheckIn, CheckInNew, CheckOut, ForceCheckOut, Lock,
                                              History, Diff, Contents, DeleteRevision};

constexpr const char* RenamedTo = "renamed.c";
// Where the entries of a linked-out name point, below the outside directory:
// a shared RCS directory and a shared working file.
const char* const LinkTargets[] = {"shared/RCS/linked.c", "shared/linked.c"};

// ---- Files -----------------------------------------------------------------------

void Place(const std::string& hostPath, const std::string& text, std::time_t time = BaseTime,
           bool readOnly = false) {
    fs::create_directories(fs::path(hostPath).parent_path());
    std::ofstream(hostPath, std::ios::binary) << text;
    struct timespec times[2] = {{time, 0}, {time, 0}};
    utimensat(AT_FDCWD, hostPath.c_str(), times, 0);
    if (readOnly) chmod(hostPath.c_str(), 0444);
}

void LinkOut(const std::string& linkPath, const std::string& target) {
    fs::create_directories(fs::path(linkPath).parent_path());
    fs::create_symlink(target, linkPath);
}

// A file of the project with its RCS file (read-only, as GNU RCS leaves
// it), nothing to check in or out.
void Beside(HostileWorld& w, const std::string& name) {
    Place(w.host(w.rcsEntry(name)), RcsFileText(2), BaseTime, true);
    Place(w.host(w.workEntry(name)), "line 2\n");
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

bool Lexists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string Head(const std::string& rcsPath) {
    std::string text = Bytes(rcsPath);
    if (text.compare(0, 5, "head\t") != 0) return "";
    return text.substr(5, text.find(';') - 5);
}

bool SameInode(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// ---- The names -------------------------------------------------------------------

struct HostileName {
    const char* label;
    std::string name;  // the working file's name; the RCS file's is the layout's
    // Entries beside it that it could be taken for.
    std::function<void(HostileWorld&)> decoys = nullptr;
    bool linkedOut = false;  // both entries are links to files outside the projects
    std::set<Operation> refusedBy = {};
    std::set<Operation> only = {};  // empty: every operation
    // What a refusal names, when that is not the name itself (an entry in its way).
    std::string (*named)(Operation) = nullptr;
    bool everyLayout = false;  // also with ",v" files (others take the same paths there)
};

std::vector<HostileName> Names(Layout layout) {
    // The longest entry the host takes, whichever of the two is longer.
    const std::string longest = std::string(253 - RcsSuffixOf(layout).size(), 'l') + ".c";
    return {
        {.label = "blanks, quotes, shell words and formats",
         .name = " it's $home;touch shell-ran&`touch shell-ran`$(touch shell-ran) %s%n.c "},
        {.label = "double quotes, pipe, redirections and wild cards", .name = "say \"hi\" |more <in >out *?.c"},
        {.label = "backslash",
         .name = "a\\b.c",
         .decoys = [](HostileWorld& w) { Beside(w, "a/b.c"); },
         .refusedBy = EveryOperation},
        {.label = "leading dash", .name = "-l.c", .everyLayout = true},
        {.label = "line break",
         .name = "new\nline.c",
         .decoys =
             [](HostileWorld& w) {
                 Beside(w, "new");
                 Beside(w, "line.c");
             },
         .refusedBy = ListFileOperations},
        {.label = "invalid UTF-8",
         .name = "caf\xe9.c",
         .decoys = [](HostileWorld& w) { Beside(w, "caf\xef\xbf\xbd.c"); }},
        // co makes its temporary file's name longer than the working file's.
        {.label = "255 bytes",
         .name = longest,
         .refusedBy = {CheckOut, ForceCheckOut, Contents},
         .everyLayout = true},
        {.label = "case twin",
         .name = "Twin.c",
         .decoys = [](HostileWorld& w) { Beside(w, "twin.c"); },
         .everyLayout = true},
        {.label = "bracketed like a directory",
         .name = "[sub]",
         .decoys = [](HostileWorld& w) { Beside(w, "sub/x.c"); }},
        {.label = "links pointing outside", .name = "linked.c", .linkedOut = true, .everyLayout = true},
        {.label = "scratch directory linked outside",
         .name = "plain.c",
         .decoys =
             [](HostileWorld& w) {
                 Place(w.outside() + "/scratch/rlog.tmp", "the user's rlog.tmp\n");
                 Place(w.outside() + "/scratch/plain.c", "the user's plain.c\n");
                 LinkOut(w.host(w.workEntry("RCSTMP")), w.outside() + "/scratch");
             },
         .refusedBy = {History, Contents},
         .only = {History, Contents},
         .named = [](Operation) -> std::string { return "RCSTMP"; }},
        {.label = "set-aside folder linked outside",
         .name = "plain.c",
         .decoys =
             [](HostileWorld& w) {
                 fs::create_directories(w.outside() + "/aside");
                 LinkOut(w.host(w.workEntry(".quillmark-aside")), w.outside() + "/aside");
             },
         .refusedBy = {ForceCheckOut},
         .only = {ForceCheckOut}},
        {.label = "the job files' names taken",
         .name = "plain.c",
         .decoys =
             [](HostileWorld& w) {
                 Place(w.host(w.workEntry("ci.txt")), "the user's ci.txt\n");
                 Place(w.host(w.workEntry("rcsdiff.tmp")), "the user's rcsdiff.tmp\n");
                 Place(w.outside() + "/co-target", "the user's file outside\n");
                 LinkOut(w.host(w.workEntry("co.fil")), w.outside() + "/co-target");
                 LinkOut(w.host(w.workEntry("rcs.fil")), w.outside() + "/rcs-not-there");
             },
         .refusedBy = {CheckIn, CheckInNew, CheckOut, ForceCheckOut, Lock, Diff},
         .only = {CheckIn, CheckInNew, CheckOut, ForceCheckOut, Lock, Diff},
         .named = [](Operation op) -> std::string {
             return op == CheckIn || op == CheckInNew ? "ci.txt"
                    : op == Lock                      ? "rcs.fil"
                    : op == Diff                      ? "rcsdiff.tmp"
                                                      : "co.fil";
         }},
        {.label = "two projects' directories one through links",
         .name = "plain.c",
         .decoys =
             [](HostileWorld& w) {
                 fs::remove_all(w.host("home/other"));
                 LinkOut(w.host("home/other"), w.host("home/main"));
             },
         .refusedBy = {Copy, Move},
         .only = {Copy, Move}},
    };
}

// ---- The operations ------------------------------------------------------------

// The chosen file as each operation needs it: rcs / work are its texts, ""
// for no such entry; work is newer than rcs when workNewer.
struct Start {
    std::string rcs = RcsFileText(2);
    std::string work = "line 2\n";
    bool workNewer = false;
};

Start StartFor(Operation operation) {
    switch (operation) {
    case CheckIn: return {RcsFileText(2, "\n\ttester:1.2"), "line 2\nedited\n", true};
    case CheckInNew: return {"", "a new file\n"};
    case CheckOut: return {RcsFileText(2), ""};
    case ForceCheckOut: return {RcsFileText(2), "local edits\n"};
    case Diff: return {RcsFileText(2), "changed\n"};
    default: return {};
    }
}

void PlaceChosen(HostileWorld& w, const HostileName& row, const Start& start) {
    auto put = [&](const std::string& entry, const std::string& text, std::time_t time, bool readOnly,
                   const char* target) {
        if (text.empty()) return;
        if (!row.linkedOut) return Place(w.host(entry), text, time, readOnly);
        Place(w.outside() + "/" + target, text, time, readOnly);
        LinkOut(w.host(entry), w.outside() + "/" + target);
    };
    put(w.rcsEntry(row.name), start.rcs, BaseTime, true, LinkTargets[0]);
    put(w.workEntry(row.name), start.work, start.workNewer ? BaseTime + 10 : BaseTime, false, LinkTargets[1]);
}

// What the user does in the dialog for the operation on the item.
void Drive(Operation operation, Dialog& d, const std::string& item) {
    switch (operation) {
    case CheckIn:
    case CheckInNew:
        if ((operation == CheckInNew) != d.checked(NewCheckBox)) d.click(NewCheckBox);
        d.click(ResetButton);
        d.doubleClick(AvailableList, item);
        d.type(CommentField, "hostile");
        break;
    case CheckOut:
    case ForceCheckOut:
        d.click(ResetButton);
        d.doubleClick(AvailableList, item);
        if (operation == ForceCheckOut) d.click(ForceCheckOutBox);
        break;
    case Lock:
        d.doubleClick(AvailableList, item);
        d.click(LockRadio);
        break;
    case LockList:
    case DeleteFile:
    case Copy:
    case Move:
        d.doubleClick(AvailableList, item);
        if (operation == DeleteFile) d.click(DeleteWorkingFilesBox);
        if (operation == Move) d.click(MoveRadio);
        break;
    case History:
    case Diff:
    case Contents:
        d.select(AvailableList, item);
        break;
    case DeleteRevision:
        d.select(AvailableList, item);
        d.clear(RevisionField);
        d.type(RevisionField, "1.1");
        break;
    case Rename:
        d.select(AvailableList, item);
        d.type(NewNameField, RenamedTo);
        break;
    }
    d.click(IDOK);
    // A refusal may keep the dialog open.
    if (d.isOpen()) d.click(IDCANCEL);
}

using Procedure = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

std::pair<const char*, Procedure> DialogOf(Operation operation) {
    switch (operation) {
    case CheckIn:
    case CheckInNew: return {"Checkin", CHECKINDLGPROC};
    case CheckOut:
    case ForceCheckOut: return {"Checkout", CHECKOUTDLGPROC};
    case Lock: return {"Lock", LOCKSDLGPROC};
    case LockList: return {"LockList", LOCKLISTDLGPROC};
    case History: return {"History", HISTORYDLGPROC};
    case Diff: return {"Diff", DIFFDLGPROC};
    case Contents: return {"Contents", CONTENTSDLGPROC};
    case DeleteRevision: return {"DeleteRevision", DELETEREVISIONDLGPROC};
    case DeleteFile: return {"DeleteFile", DELETEFILEDLGPROC};
    case Copy:
    case Move: return {"CopyMove", COPYMOVEDLGPROC};
    case Rename: return {"Rename", RENAMEDLGPROC};
    }
    return {"", nullptr};
}

bool ViewerShows(const Seen& seen, const std::string& text) {
    for (const std::string& shown : seen.viewerTexts)
        if (shown.find(text) != std::string::npos) return true;
    return false;
}

// Whether the operation did what it is for to the chosen file.
bool Acted(Operation operation, const HostileWorld& w, const std::string& name, const Seen& seen) {
    const std::string rcs = w.host(w.rcsEntry(name)), work = w.host(w.workEntry(name));
    switch (operation) {
    case CheckIn: return Head(rcs) == "1.3";
    case CheckInNew: return Head(rcs) == "1.1";
    case CheckOut:
    case ForceCheckOut: return Bytes(work) == "line 2\n";
    case Lock: return Bytes(rcs).find("tester:1.2") != std::string::npos;
    case LockList: return ViewerShows(seen, ": [unlocked]");
    case History: return ViewerShows(seen, "head: 1.2");
    case Diff: return ViewerShows(seen, "> changed");
    case Contents: return ViewerShows(seen, "line 2");
    case DeleteRevision: return Head(rcs) == "1.2" && Bytes(rcs).find("revision 1\n") == std::string::npos;
    case DeleteFile: return !Lexists(rcs) && !Lexists(work);
    case Copy:
    case Move: {
        const std::string otherRcs = w.host(w.rcsEntry(name, "other"));
        const std::string otherWork = w.host(w.workEntry(name, "other"));
        bool copied = Bytes(otherRcs) == RcsFileText(2) && Bytes(otherWork) == "line 2\n" &&
                      !SameInode(otherRcs, rcs) && !SameInode(otherWork, work);
        bool sourcesThere = Lexists(rcs) && Lexists(work);
        return copied && sourcesThere == (operation == Copy);
    }
    case Rename:
        return !Lexists(rcs) && !Lexists(work) && Bytes(w.host(w.rcsEntry(RenamedTo))) == RcsFileText(2) &&
               Bytes(w.host(w.workEntry(RenamedTo))) == "line 2\n";
    }
    return false;
}

// The entries (relative to the root) the operation may change.
std::set<std::string> ChosenEntries(Operation operation, const HostileWorld& w, const HostileName& row) {
    std::set<std::string> chosen = {w.rcsEntry(row.name), w.workEntry(row.name)};
    if (operation == Copy || operation == Move) {
        chosen.insert(w.rcsEntry(row.name, "other"));
        chosen.insert(w.workEntry(row.name, "other"));
    }
    if (operation == Rename) {
        chosen.insert(w.rcsEntry(RenamedTo));
        chosen.insert(w.workEntry(RenamedTo));
    }
    // A link stands for the file it points to when the tools write it (GNU
    // RCS updates an RCS file through a link); the program's own deletes,
    // renames and copies act on the link and leave that file alone.
    if (row.linkedOut && ToolsWrite.count(operation))
        for (const char* target : LinkTargets) chosen.insert(std::string("outside/") + target);
    return chosen;
}

bool Mentions(const std::string& text, const std::string& name) {
    return text.find(name) != std::string::npos || text.find(VisibleFileName(name)) != std::string::npos;
}

// The checks on what a program started: no shell, and a name that begins
// with "-" only ever after the end of the options.
void ExpectProgramsSafe(const Seen& seen, const std::string& name) {
    for (const ProgramRun& run : seen.programs) {
        EXPECT_FALSE(RanAShell(run)) << run.program;
        bool endOfOptions = false;
        for (std::size_t i = 1; i < run.arguments.size(); ++i) {
            endOfOptions = endOfOptions || run.arguments[i] == "--";
            EXPECT_TRUE(endOfOptions || name[0] != '-' || run.arguments[i] != name)
                << run.program << " is given " << name << " as a word of its own";
        }
    }
}

bool StartedTheRunner(const Seen& seen) {
    for (const ProgramRun& run : seen.programs)
        if (fs::path(run.program).filename() == RunnerProgramName) return true;
    return false;
}

void RunCase(Operation operation, Layout layout, const HostileName& row) {
    HostileWorld world(layout);
    Settings.ConfirmDel = 0;
    Settings.ConfirmEmptySuggest = 0;
    Settings.DefLockCheckin = 0;
    Settings.DefLockCheckout = 0;
    Settings.DefLongList = 1;
    Settings.PauseAfterRCS = 0;
    setenv("LOGNAME", "tester", 1);
    Place(world.outside() + "/kept.txt", "a file outside the projects\n");
    Beside(world, "plain neighbour.c");
    // The other project's RCS directory shows its form (a copy takes it).
    Place(world.host(world.rcsEntry("neighbour.c", "other")), RcsFileText(1), BaseTime, true);
    if (row.decoys) row.decoys(world);
    PlaceChosen(world, row, StartFor(operation));
    DosFlushDirectoryCache();

    const TreeSnapshot before = SnapshotTree(world.drives.root());
    Ui ui;
    Capture capture(world);
    ui.otherwise([&](Dialog& d) {
        if (d.item(ViewerTextId)) capture.viewerTexts()->push_back(d.caption() + "\n" + d.text(ViewerTextId));
        d.click(IDOK);
    });
    auto [templateName, procedure] = DialogOf(operation);
    ui.onDialog(templateName, [&](Dialog& d) { Drive(operation, d, row.name); });
    ModalDialog(GetAppInstance(), templateName, 0, procedure);
    const Seen seen = capture.finish();
    DosFlushDirectoryCache();
    const TreeSnapshot after = SnapshotTree(world.drives.root());

    // A failure inside the dialog was reported into the capture: it shows now.
    if (testing::Test::HasFailure()) std::fwrite(seen.console.data(), 1, seen.console.size(), stdout);
    std::string shown = seen.console;
    for (const testdriver::MessageSeen& message : ui.messages()) shown += message.text + "\n";
    SCOPED_TRACE("shown: " + shown);

    std::set<std::string> leftOut = ChosenEntries(operation, world, row);
    leftOut.insert(Capture::OwnDirectory);
    EXPECT_EQ(ChangedEntries(before, after, leftOut), std::vector<std::string>{});
    ExpectProgramsSafe(seen, row.name);

    const bool acted = Acted(operation, world, row.name, seen);
    if (row.refusedBy.count(operation)) {
        EXPECT_FALSE(acted);
        EXPECT_TRUE(Mentions(shown, row.named ? row.named(operation) : row.name)) << "refused without naming it";
        // Refused: not even the chosen files changed.
        EXPECT_EQ(ChangedEntries(before, after, {Capture::OwnDirectory}), std::vector<std::string>{});
    } else {
        EXPECT_TRUE(acted) << "not acted on";
        // The record of what ran is there to be checked.
        if (RunnerOperations.count(operation)) {
            EXPECT_TRUE(StartedTheRunner(seen));
        }
    }
}

const char* LayoutLabel(Layout layout) {
    return layout == Layout::Bare ? "bare names" : layout == Layout::Suffixed ? "RCS/ of ,v files"
                                                                              : ",v beside the working files";
}

class HostileNames : public testing::TestWithParam<Operation> {};

TEST_P(HostileNames, EachIsActedOnOrRefusedAndNothingElseIsTouched) {
    for (Layout layout : {Layout::Bare, Layout::Suffixed, Layout::Beside}) {
        SCOPED_TRACE(LayoutLabel(layout));
        for (const HostileName& row : Names(layout)) {
            if (!row.only.empty() && !row.only.count(GetParam())) continue;
            if (layout != Layout::Bare && !row.everyLayout) continue;
            SCOPED_TRACE(row.label);
            RunCase(GetParam(), layout, row);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, HostileNames, testing::ValuesIn(EveryOperation),
                         [](const testing::TestParamInfo<Operation>& instance) {
                             return std::string(OperationNames[instance.param]);
                         });

// The check on shells sees one: a command line handed to the shell.
TEST(HostileNamesCheck, AShellStartedThroughTheCaptureIsSeen) {
    World world;
    std::filesystem::create_directories(world.drives.root() + "/tmp");
    std::filesystem::create_directories(world.drives.root() + "/" + Capture::OwnDirectory);
    Capture capture(world);
    ASSERT_EQ(std::system("exit 0"), 0);
    const Seen seen = capture.finish();
    bool shell = false;
    for (const ProgramRun& run : seen.programs) shell = shell || RanAShell(run);
    EXPECT_TRUE(shell);
}

}  // namespace
