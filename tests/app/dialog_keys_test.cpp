// Every dialog of the program from the keyboard: it opens with the focus on
// its first field, and F1 shows the topic its Help button shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/help.h"
#include "preferences/project_dialog.h"
#include "services/program.h"
#include "services/resource_ids.h"
#include "tests/support/app_world.h"

using testdriver::Dialog;
using testdriver::Ui;

namespace {

// The menu path has two entries for an item directly in a popup and three when a submenu lies
// between, as in File, Locks, User lock list. The template name is what the script waits for, and
// the control id is where the focus has to be.
struct DialogCase {
    std::vector<std::string> menu;  // popup, [submenu,] item
    const char* templateName;
    int firstField;
};

// The topic that F1 shows, then the one the Help button shows.
std::pair<std::string, std::string> HelpTopics(Dialog& d) {
    d.key(0, VK_F1);
    std::string byKey = HelpViewerOpen() ? HelpViewerTopicTitle() : "<no help>";
    // Help is closed between the two readings, so the title read after the click cannot be the one
    // F1 left open.
    WinHelp(0, HelpFileName, HELP_QUIT, 0);
    d.click(IDHELP);
    std::string byButton = HelpViewerOpen() ? HelpViewerTopicTitle() : "<no help>";
    WinHelp(0, HelpFileName, HELP_QUIT, 0);
    return {byKey, byButton};
}

// The focus is checked first, because the Help click that follows may move it. The dialog is left
// open, so the caller's handler has to dismiss it.
void CheckDialog(Dialog& d, int firstField) {
    EXPECT_TRUE(d.hasFocus(firstField)) << "the first field has the focus";
    auto [byKey, byButton] = HelpTopics(d);
    EXPECT_EQ(byKey, byButton);
    // Equality alone would also hold if both ways fell back to the contents, whose title is
    // "Quillmark Help".
    EXPECT_NE(byKey, "Quillmark Help") << "the dialog's own topic, not the contents";
}

TEST(DialogKeys, EachDialogOpensOnItsFirstFieldAndF1IsItsHelp) {
    const DialogCase cases[] = {
        {{"&File", "&Check in..."}, "Checkin", IDC_AVAILABLE_LIST},
        {{"&File", "Check &out..."}, "Checkout", IDC_AVAILABLE_LIST},
        {{"&File", "Con&tents..."}, "Contents", IDC_AVAILABLE_LIST},
        {{"&File", "Di&ff..."}, "Diff", IDC_AVAILABLE_LIST},
        {{"&File", "&History..."}, "History", IDC_AVAILABLE_LIST},
        {{"&File", "&Annotate..."}, "Annotate", IDC_AVAILABLE_LIST},
        {{"&File", "&Locks", "&Lock or unlock files..."}, "Lock", IDC_AVAILABLE_LIST},
        {{"&File", "&Locks", "&User lock list..."}, "LockList", IDC_AVAILABLE_LIST},
        {{"&File", "Cop&y or move..."}, "CopyMove", IDC_TARGET_PROJECT_COMBO},
        {{"&File", "&Delete", "&Revision..."}, "DeleteRevision", IDC_AVAILABLE_LIST},
        {{"&File", "&Delete", "&File..."}, "DeleteFile", IDC_AVAILABLE_LIST},
        {{"&File", "&Rename..."}, "Rename", IDC_AVAILABLE_LIST},
        {{"&File", "Export to &Git..."}, "ExportGit", IDC_EXPORT_BROWSE_LIST},
        {{"&Preferences", "&Confirmations..."}, "PrefConfirmations", IDC_CONFIRM_DEL_BOX},
        {{"&Preferences", "&Display..."}, "PrefDisplay", IDC_TAB_STOP_EDIT},
        {{"&Preferences", "&Locks..."}, "PrefLocks", IDC_LOCK_CHECKIN_BOX},
        {{"&Preferences", "&Project..."}, "PrefProject", IDC_PROJECT_COMBO},
    };
    AppWorld world;
    world.drives.write("alpha/rcs/a.c,v", "head 1.1;\naccess;\nsymbols;\nlocks; strict;\n");
    // Two projects are defined because Copy or move stays gray with fewer, and its row could then
    // open nothing.
    world.settings("ConfirmEmptySuggest=0\nProject1=" + world.project("alpha") + "\nProject2=" + world.project("beta") +
                   "\nCurrProject=alpha\n");
    Ui ui;
    world.start(ui);
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.templateName);
        // The handler is queued before the menu command that opens the dialog, since it has to run
        // while the dialog is up.
        ui.onDialog(c.templateName, [&](Dialog& d) {
            CheckDialog(d, c.firstField);
            d.click(IDCANCEL);
        });
        if (c.menu.size() == 2) ui.menu(MainWindow, c.menu[0], c.menu[1]);
        else ui.menu(MainWindow, c.menu[0], c.menu[1], c.menu[2]);
        // Without this an item that opened no dialog would pass, as the checks live inside the
        // handler.
        EXPECT_TRUE(ui.scriptDone());
    }
    // The project dialog's own: Add opens on the project's name.
    ui.onDialog("PrefProject", [&](Dialog& d) {
        // The inner handler is queued from within the outer one, just before the click on Add that
        // needs it. The project dialog is cancelled after the inner one has closed.
        ui.onDialog("AddProject", [](Dialog& add) {
            CheckDialog(add, IDC_NAME_EDIT);
            add.click(IDCANCEL);
        });
        d.click(PrefProjectControls::AddButton);
        d.click(IDCANCEL);
    });
    ui.menu(MainWindow, "&Preferences", "&Project...");
    EXPECT_TRUE(ui.scriptDone());
}

}  // namespace
