// What the six dialogs on locks and whole files share: their templates carry
// the controls the code asks for, and Help opens each one's own topic.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "operations/copy_move.h"
#include "operations/delete_file.h"
#include "operations/delete_revision.h"
#include "operations/lock.h"
#include "operations/lock_list.h"
#include "operations/rename.h"
#include "platform/help.h"
#include "platform/resources.h"
#include "services/program.h"
#include "tests/support/file_fixtures.h"

namespace {

// One row ties a dialog's resource name to its procedure, its help topic and its controls. The
// template test and the help test both walk these rows, so a dialog added here is covered by both;
// the menu test keeps its own list and needs its own row.
struct Operation {
    const char* templateName;
    DLGPROC procedure;
    const char* topic;  // the title of the help topic its key opens
    // Control id with the window class it must have. OK, Cancel and Help are left out because the
    // template test looks for them in each dialog.
    std::vector<std::pair<int, const char*>> controls;
};

const std::vector<Operation>& Operations() {
    // Built on the first call and kept for the rest of the run, so the reference handed out stays
    // valid.
    static const std::vector<Operation> operations = {
        {"Lock", LOCKSDLGPROC, "Locks",
         {{AvailableList, "LISTBOX"}, {SelectedList, "LISTBOX"}, {PathText, "STATIC"},
          {RevisionField, "EDIT"}, {LockRadio, "BorRadio"}, {UnlockRadio, "BorRadio"},
          {SelectAllButton, "BorBtn"}, {ResetButton, "BorBtn"}, {ProjectButton, "BorBtn"}}},
        {"LockList", LOCKLISTDLGPROC, "Lock list",
         {{AvailableList, "LISTBOX"}, {SelectedList, "LISTBOX"}, {PathText, "STATIC"},
          {SelectAllButton, "BorBtn"}, {ResetButton, "BorBtn"}, {ProjectButton, "BorBtn"}}},
        {"DeleteRevision", DELETEREVISIONDLGPROC, "Delete revision",
         {{AvailableList, "LISTBOX"}, {PathText, "STATIC"}, {RevisionField, "EDIT"},
          {ProjectButton, "BorBtn"}}},
        {"DeleteFile", DELETEFILEDLGPROC, "Delete file",
         {{AvailableList, "LISTBOX"}, {SelectedList, "LISTBOX"}, {PathText, "STATIC"},
          {DeleteWorkingFilesBox, "BorCheck"}, {SelectAllButton, "BorBtn"}, {ProjectButton, "BorBtn"}}},
        {"CopyMove", COPYMOVEDLGPROC, "Copy or move",
         {{AvailableList, "LISTBOX"}, {SelectedList, "LISTBOX"}, {TargetProjectCombo, "COMBOBOX"},
          {CopyRadio, "BorRadio"}, {MoveRadio, "BorRadio"}, {CopyWorkingFilesBox, "BorCheck"},
          {SelectAllButton, "BorBtn"}, {ProjectButton, "BorBtn"}}},
        {"Rename", RENAMEDLGPROC, "Rename",
         {{AvailableList, "LISTBOX"}, {PathText, "STATIC"}, {NewNameField, "EDIT"},
          {RenameWorkingFileBox, "BorCheck"}, {ProjectButton, "BorBtn"}}},
    };
    return operations;
}

// The first control of an id is the one GetDlgItem finds.
TEST(FileOperations, TemplatesCarryTheControlsTheCodeAsksFor) {
    for (const Operation& op : Operations()) {
        const DialogTemplate* dialog = FindDialogTemplate(op.templateName);
        // An assertion that stops, because the next line reads through the pointer. A missing
        // template therefore also leaves the later rows unchecked.
        ASSERT_NE(dialog, nullptr) << op.templateName;
        EXPECT_EQ(dialog->className, "bordlg") << op.templateName;
        for (auto [id, className] : op.controls) {
            // A lambda in C++17 cannot capture a structured binding by its plain name, so id is
            // copied into a capture of its own. The search stops at the first match, and a later
            // control with the same id is not looked at.
            auto control = std::find_if(dialog->controls.begin(), dialog->controls.end(),
                                        [id = id](const ControlTemplate& c) { return c.id == id; });
            ASSERT_NE(control, dialog->controls.end()) << op.templateName << " " << id;
            EXPECT_EQ(control->className, className) << op.templateName << " " << id;
        }
        // These three ids are the standard Windows ones; the loop variable is a plain int here and
        // can be captured directly.
        for (int id : {IDOK, IDCANCEL, IDHELP}) {
            auto button = std::find_if(dialog->controls.begin(), dialog->controls.end(),
                                       [id](const ControlTemplate& c) { return c.id == id; });
            ASSERT_NE(button, dialog->controls.end()) << op.templateName << " " << id;
            EXPECT_EQ(button->className, "BorBtn") << op.templateName << " " << id;
        }
    }
}

TEST(FileOperations, HelpOpensEachDialogsOwnTopic) {
    World world;
    world.project("other");
    world.project("tools").rcsFile("a.c", BaseTime, RcsFileText(1));
    Ui ui;
    for (const Operation& op : Operations()) {
        OpenOperation(ui, op.templateName, op.procedure, [&](Dialog& d) {
            d.click(IDHELP);
            // The viewer must come up while the dialog is still open; Cancel closes the dialog
            // only after the topic has been read.
            EXPECT_TRUE(HelpViewerOpen()) << op.templateName;
            EXPECT_EQ(HelpViewerTopicTitle(), op.topic) << op.templateName;
            d.click(IDCANCEL);
        });
        // Closes the viewer between rows. Left open, it would let HelpViewerOpen succeed for the
        // next dialog even if its Help button did nothing.
        WinHelp(0, HelpFileName, HELP_QUIT, 0);
    }
    // Opening, asking for help and cancelling must not bring up a message box in any of the six.
    EXPECT_TRUE(ui.messages().empty());
}

TEST(FileOperations, TheMainWindowsMenuOpensEachOne) {
    World world;
    world.project("other");
    world.project("tools").rcsFile("a.c", BaseTime, RcsFileText(1));
    Ui ui;
    ASSERT_TRUE(StartTheProgram(world, ui));
    struct Item {
        // Null for an item that sits directly in the File menu; otherwise the submenu that holds
        // it.
        const char* popup;
        const char* item;
        const char* templateName;
    };
    const Item items[] = {
        {"&Locks", "&Lock or unlock files...", "Lock"},
        {"&Locks", "&User lock list...", "LockList"},
        {"&Delete", "&Revision...", "DeleteRevision"},
        {"&Delete", "&File...", "DeleteFile"},
        {nullptr, "Cop&y or move...", "CopyMove"},
        {nullptr, "&Rename...", "Rename"},
    };
    for (const Item& item : items) {
        // Scripted before the menu is used, because the dialog runs modally inside the menu
        // command and must find its handler waiting. The script is tied to the template name, so
        // scriptDone below tells whether the expected dialog opened.
        ui.onDialog(item.templateName, [&](Dialog& d) {
            EXPECT_EQ(d.items(AvailableList), Items{"a.c"}) << item.templateName;
            d.click(IDCANCEL);
        });
        if (item.popup) ui.menu(MainWindow, "&File", item.popup, item.item);
        else ui.menu(MainWindow, "&File", item.item);
        EXPECT_TRUE(ui.scriptDone()) << item.templateName;
    }
    // MainWindow is a global. It is destroyed and set back to 0 so that a later test does not
    // start with a dead handle.
    DestroyWindow(MainWindow);
    MainWindow = 0;
}

}  // namespace
