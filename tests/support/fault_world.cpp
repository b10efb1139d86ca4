/*
 * Puts a project's a.c into a known state, offers a table of operation dialogs to run on it, and
 * compares directories before and after. A test picks a case, by name or from the table, and opens
 * it through OpenOperation with a handler; the case's choose function fills in the dialog for that
 * handler. Two results of TreeOf go to Changes, which names the entries that differ.
 */
#include "tests/support/fault_world.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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
#include "settings/settings_file.h"

FaultWorld::FaultWorld() {
    project("dst");
    project("tools");
    CheckedInRevisions(*this, "a.c", {"one\n", "one\ntwo\n"});
    std::filesystem::remove(workPath("a.c"));
    workFile("a.c", BaseTime + 60, "one\ntwo\nedited\n");
    // The RCS file gets BaseTime, 60 seconds before the time given for the working file, so the
    // edited file is the newer one by a fixed margin.
    DosSetWriteTime("C:\\tools\\rcs\\a.c", BaseTime);
    // The remove above went straight to the host file system, so the directory cache is flushed
    // once the files are in place.
    DosFlushDirectoryCache();
    // No questions: each fault shows itself by what is left and said.
    Settings.ConfirmDel = 0;
    Settings.ConfirmEmptySuggest = 0;
}

std::string ReadHostFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Tree TreeOf(const std::string& hostDirectory) {
    Tree tree;
    std::error_code error;
    // A directory that cannot be opened gives the end iterator, hence an empty tree; an error
    // while advancing ends the walk with what was read so far.
    for (auto it = std::filesystem::recursive_directory_iterator(hostDirectory, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = std::filesystem::relative(it->path(), hostDirectory).string();
        if (it->is_directory(error))
            tree[name + "/"] = "";
        else
            tree[name] = ReadHostFile(it->path().string());
    }
    return tree;
}

// With a.c changed, c.c new and the directory old gone, the result is "+a.c +c.c -old/". The map
// keeps names sorted within each half.
std::string Changes(const Tree& before, const Tree& after) {
    std::string changes;
    for (const auto& [name, bytes] : after)
        if (!before.count(name) || before.at(name) != bytes) changes += " +" + name;
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) changes += " -" + name;
    // Each name was added with a space before it, so the first character is dropped.
    return changes.empty() ? "" : changes.substr(1);
}

namespace {

void SelectAll(Dialog& d) { d.click(SelectAllButton); }
void SelectA(Dialog& d) { d.select(AvailableList, "a.c"); }

}  // namespace

const std::vector<OperationCase> Operations = {
    {"Checkin", CHECKINDLGPROC, true,
     [](Dialog& d) {
         SelectAll(d);
         d.type(CommentField, "a fault");
     }},
    {"Checkout", CHECKOUTDLGPROC, true,
     [](Dialog& d) {
         SelectAll(d);
         d.click(ForceCheckOutBox);
     }},
    {"Lock", LOCKSDLGPROC, true, SelectAll},
    {"LockList", LOCKLISTDLGPROC, false, SelectAll},
    {"DeleteFile", DELETEFILEDLGPROC, false,
     [](Dialog& d) {
         SelectAll(d);
         d.click(DeleteWorkingFilesBox);
     }},
    {"CopyMove", COPYMOVEDLGPROC, false, SelectAll},
    {"History", HISTORYDLGPROC, true, SelectA},
    {"Diff", DIFFDLGPROC, true, SelectA},
    {"Contents", CONTENTSDLGPROC, true, SelectA},
    {"DeleteRevision", DELETEREVISIONDLGPROC, true, SelectA},
    {"Rename", RENAMEDLGPROC, false,
     [](Dialog& d) {
         SelectA(d);
         d.type(NewNameField, "b.c");
     }},
};

// An unknown name gives the first entry of the table, Checkin, so the order of the table matters
// here.
const OperationCase& OperationNamed(const std::string& name) {
    for (const OperationCase& operation : Operations)
        if (name == operation.name) return operation;
    return Operations.front();
}

int OpenOperation(Ui& ui, const OperationCase& operation, std::function<void(Dialog&)> handler) {
    return OpenOperation(ui, operation.name, operation.procedure, std::move(handler));
}
