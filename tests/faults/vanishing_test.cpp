// The project's RCS directory removed, or replaced by a file, while an
// operation dialog is open on it: OK says what it cannot do, creates
// nothing in the directory's place, and touches no file the user did not
// choose.
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/operation_dialog.h"
#include "tests/support/fault_world.h"

namespace {

struct VanishingCase {
    const char* operation;
    std::vector<const char*> said;
    bool viewer;
    const char* work;  // what changes in the working directory
};

// The runner refuses the list's entry, and says so once its console has closed.
constexpr const char* Refused = "This file was not done:\na.c: not on a mapped drive, or its directory does not exist";

const VanishingCase VanishingCases[] = {
    {"Checkin", {Refused}, false, ""},
    {"Checkout", {Refused}, false, ""},  // and the working copy set aside comes back
    {"Lock", {Refused}, false, ""},
    {"LockList", {"Cannot open C:\\tools\\rcs\\a.c"}, true, ""},
    {"DeleteFile", {}, false, "-a.c"},  // the working file was asked for too
    {"CopyMove", {"Error copying C:\\tools\\rcs\\a.c!"}, false, ""},
    {"History", {Refused, "Cannot open file RLOG.TMP."}, true, ""},
    {"Diff", {Refused}, false, ""},
    {"Contents", {Refused, "Cannot open file a.c."}, true, ""},
    {"DeleteRevision", {Refused}, false, ""},
    {"Rename", {"Cannot rename C:\\tools\\rcs\\a.c to b.c. Its working file C:\\tools\\work\\a.c keeps its name"},
     false, ""},
};

TEST(VanishingRcsDirectory, NothingIsMadeInItsPlaceAndOnlyTheChosenFilesChange) {
    for (const VanishingCase& c : VanishingCases) {
        for (bool byAFile : {false, true}) {
            SCOPED_TRACE(std::string(c.operation) + (byAFile ? ", replaced by a file" : ", removed"));
            FaultWorld world;
            const Tree work = TreeOf(world.workDir()), rcs = TreeOf(world.rcsDir());
            const Tree dst = TreeOf(world.home() + "/dst");
            // Removed for the program; kept aside to show that it was not touched.
            const std::string aside = world.home() + "/tools/rcs.aside";
            ViewerSeen viewer;
            Ui ui;
            const OperationCase& operation = OperationNamed(c.operation);
            OpenOperation(ui, operation, [&](Dialog& d) {
                operation.choose(d);
                std::filesystem::rename(world.rcsDir(), aside);
                if (byAFile) world.drives.write("tools/rcs", "a file\n");
                DosFlushDirectoryCache();
                for (const char* text : c.said) ui.onMessage(text);
                if (c.viewer) ExpectViewer(ui, &viewer);
                d.click(IDOK);
            });
            EXPECT_TRUE(ui.scriptDone());
            EXPECT_EQ(ui.messages().size(), c.said.size());
            EXPECT_EQ(viewer.text, "");
            EXPECT_EQ(Changes(work, TreeOf(world.workDir())), c.work);
            EXPECT_EQ(Changes(dst, TreeOf(world.home() + "/dst")), "");
            EXPECT_EQ(Changes(rcs, TreeOf(aside)), "");
            if (byAFile)
                EXPECT_EQ(ReadHostFile(world.rcsDir()), "a file\n");
            else
                EXPECT_FALSE(std::filesystem::exists(world.rcsDir())) << "something was made in its place";
            EXPECT_FALSE(world.exists(world.home() + "/_VERDEX.SEM"));
        }
    }
}

}  // namespace
