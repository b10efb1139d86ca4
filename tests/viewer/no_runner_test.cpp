// The report dialogs where the runner cannot start (this test program has
// none beside it): the start is reported, the viewer says that the report
// is missing and opens empty, and the clean-up still runs.
#include <gtest/gtest.h>

#include "operations/operation_dialog.h"
#include "tests/support/report_world.h"

namespace {

TEST(NoRunner, EveryReportDialogSaysSoOpensAnEmptyViewerAndCleansUp) {
    struct Case {
        const char* dialog;
        int (*open)(Ui&, std::function<void(Dialog&)>);
        const char* missing;
    } cases[] = {
        {"History", OpenHistory, "Cannot open file RLOG.TMP."},
        {"Diff", OpenDiff, "Cannot open file rcsdiff.tmp."},
        {"Contents", OpenContents, "Cannot open file a.c."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        World world;
        world.project("tools").rcsFile("a.c", BaseTime, "head\t1.1;\n").workFile("a.c");
        const FileState working = StateOf(world, world.workPath("a.c"));
        ViewerSeen viewer;
        Ui ui;
        int result = c.open(ui, [&](Dialog& d) {
            d.select(AvailableList, "a.c");
            ui.onMessage("Cannot start the RCS runner");
            ui.onMessage(c.missing);
            ExpectViewer(ui, &viewer);
            d.click(IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(ui.scriptDone());
        ASSERT_TRUE(viewer.opened);
        EXPECT_EQ(viewer.text, "");
        EXPECT_EQ(StateOf(world, world.workPath("a.c")), working);
        EXPECT_EQ(Entries(world.drives.home() + "/tools/work"), (std::vector<std::string>{".keep", "a.c"}));
        EXPECT_FALSE(world.exists(world.drives.home() + "/_VERDEX.SEM"));
    }
}

}  // namespace
