// The project combo box, on a real combo box.
#include <gtest/gtest.h>

#include "platform/resources.h"
#include "platform/testdriver.h"
#include "platform/user.h"
#include "settings/project_table.h"

namespace {

TEST(FillProjectCombo, ReplacesTheComboContentByTheNamesInTableOrder) {
    testdriver::TempDrives drives;
    ResourceError error;
    ASSERT_TRUE(AddResourceScript(R"(COMBOTEST DIALOG 0, 0, 120, 80
CAPTION "Combo"
BEGIN
  CONTROL "", 101, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 4, 4, 100, 60
END
)",
                                  "combo-test.rc", &error));
    HWND dialog = CreateDialog(GetAppInstance(), "ComboTest", 0, nullptr);
    ASSERT_NE(dialog, 0u);
    HWND combo = GetDlgItem(dialog, 101);
    // An entry already in the box shows whether filling replaces the content or adds to it.
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("left over"));

    // The table is global, so it is emptied before the three records go in.
    ClearProjectTable(ProjectTable);
    for (const char* name : {"gamma", "Beta", "alpha"})
        AddProjectRecord(name, "c:\\", "c:\\", SpecIgnored, "");
    FillProjectCombo(combo);
    // The box has no CBS_SORT, so this order is the table's own: alphabetical without regard to
    // case, not the order of adding. By character code "Beta" would come first.
    EXPECT_EQ(testdriver::Dialog(dialog).items(101), (testdriver::Items{"alpha", "Beta", "gamma"}));

    ClearProjectTable(ProjectTable);
    // An empty table must still clear the three names shown before.
    FillProjectCombo(combo);
    EXPECT_TRUE(testdriver::Dialog(dialog).items(101).empty());
    DestroyWindow(dialog);
}

}  // namespace
