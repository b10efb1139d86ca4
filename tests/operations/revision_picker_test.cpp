// The "..." beside the revision fields: the chosen file's revisions from
// its RCS file, newest first; Enter or a double click fills the field.
#include <gtest/gtest.h>

#include "operations/checkout.h"
#include "operations/diff.h"
#include "operations/lock.h"
#include "operations/revision_picker.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"
#include "tests/support/report_world.h"

namespace {

const std::vector<std::string> ThreeRevisions = {"one\n", "one\ntwo\n", "one\ntwo\nthree\n"};

TEST(RevisionPicker, FillsTheFieldBesideTheButtonByDoubleClickOrEnter) {
    World world;
    world.project("tools");
    CheckedInRevisions(world, "a.c", ThreeRevisions);
    Ui ui;
    OpenDiff(ui, [&](Dialog& d) {
        d.select(AvailableList, "a.c");
        ui.onDialog("RevisionPicker", [](Dialog& p) {
            EXPECT_EQ(p.caption(), "Revisions of a.c");
            const Items items = p.items(RevisionPickerList);
            ASSERT_EQ(items.size(), 3u);
            // Newest first: the revision, its date, author, state, names, log.
            EXPECT_EQ(items[0].substr(0, 4), "1.3\t");
            EXPECT_NE(items[0].find("\tExp\t\trevision 3"), std::string::npos) << items[0];
            EXPECT_EQ(items[2].substr(0, 4), "1.1\t");
            p.doubleClick(RevisionPickerList, "1.1");
        });
        d.click(PickRevisionButton);
        EXPECT_EQ(d.text(RevisionOneField), "1.1");
        ui.onDialog("RevisionPicker", [](Dialog& p) {
            p.select(RevisionPickerList, "1.2");
            p.key(RevisionPickerList, VK_RETURN);
        });
        d.click(PickRevisionTwoButton);
        EXPECT_EQ(d.text(RevisionTwoField), "1.2");
        EXPECT_EQ(d.text(RevisionOneField), "1.1");
        // Cancel leaves the field as typed.
        d.clear(RevisionTwoField);
        d.type(RevisionTwoField, "1.3");
        ui.onDialog("RevisionPicker", [](Dialog& p) { p.click(IDCANCEL); });
        d.click(PickRevisionTwoButton);
        EXPECT_EQ(d.text(RevisionTwoField), "1.3");
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
}

// In a dialog of two lists the file is the one Selected file, else the
// chosen one; with none the user is told, and nothing opens.
TEST(RevisionPicker, TakesTheChosenFileOrSaysToChooseOne) {
    World world;
    world.project("tools");
    CheckedInRevisions(world, "a.c", ThreeRevisions);
    CheckedInRevisions(world, "b.c", {"b\n"});
    world.rcsFile("broken.c", BaseTime, "head\t1.1;\naccess;\nsymbols;\nlocks;\n\n1.1\ndate\tnever;\n");
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    ui.onDialog("Lock", [&](Dialog& d) {
        ui.onMessage("Choose a file first");
        d.click(PickRevisionButton);
        d.doubleClick(AvailableList, "b.c");
        ui.onDialog("RevisionPicker", [](Dialog& p) {
            EXPECT_EQ(p.caption(), "Revisions of b.c");
            EXPECT_EQ(p.items(RevisionPickerList).size(), 1u);
            p.click(IDOK);
        });
        d.click(PickRevisionButton);
        EXPECT_EQ(d.text(RevisionField), "1.1");
        d.doubleClick(AvailableList, "broken.c");
        d.select(SelectedList, "broken.c");
        ui.onMessage("Cannot list the revisions of C:\\tools\\rcs\\broken.c: it is damaged");
        d.click(PickRevisionButton);
        EXPECT_EQ(d.text(RevisionField), "1.1");
        d.click(IDCANCEL);
    });
    ModalDialog(GetAppInstance(), "Lock", 0, LOCKSDLGPROC);
    EXPECT_TRUE(ui.scriptDone());
}

}  // namespace
