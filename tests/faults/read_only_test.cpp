// Every operation on a project whose working or RCS directory is on a
// read-only file system (which stops root too): each says what it could
// not do, or leaves it to the tool's console, and nothing else changes.
#include <gtest/gtest.h>

#include "operations/operation_dialog.h"
#include "tests/support/fault_world.h"
#include "tests/support/mounts.h"

namespace {

enum Where { Work, Rcs };

struct ReadOnlyCase {
    const char* operation;
    Where readOnly;
    std::vector<const char*> said;  // the message boxes, in order
    bool viewer;                    // a report opens afterwards
    bool staysOpen;                 // the dialog keeps its OK for another try
    const char* work;               // what changes elsewhere
    const char* rcs;
    const char* dst;
};

// What the runner said was not done, in the tool's words.
#define NOT_DONE "This file was not done:\na.c: "
#define READ_ONLY_RCS ": C:\\tools\\rcs\\a.c: Read-only file system"

const ReadOnlyCase ReadOnlyCases[] = {
    {"Checkin", Work, {"Cannot create file ci.fil"}, false, true, "", "", ""},
    {"Checkin", Rcs, {NOT_DONE "ci" READ_ONLY_RCS}, false, false, "", "", ""},
    {"Checkout", Work, {"Cannot create file co.fil"}, false, true, "", "", ""},
    // The working copy set aside is back.
    {"Checkout", Rcs, {NOT_DONE "co" READ_ONLY_RCS}, false, false, "", "", ""},
    {"Lock", Work, {"Cannot create file rcs.fil"}, false, true, "", "", ""},
    {"Lock", Rcs, {NOT_DONE "rcs" READ_ONLY_RCS}, false, false, "", "", ""},
    {"LockList", Work, {}, true, false, "", "", ""},
    {"LockList", Rcs, {}, true, false, "", "", ""},
    {"DeleteFile", Work, {"Cannot delete C:\\tools\\work\\a.c."}, false, false, "", "-a.c", ""},
    // The working file stays with its RCS file.
    {"DeleteFile", Rcs, {"Cannot delete C:\\tools\\rcs\\a.c. Its working file C:\\tools\\work\\a.c is kept as well."},
     false, false, "", "", ""},
    {"CopyMove", Work, {}, false, false, "", "", "+rcs/a.c +work/a.c"},
    {"CopyMove", Rcs, {}, false, false, "", "", "+rcs/a.c +work/a.c"},
    {"History", Work, {"Cannot open file RCSTMP\\RLOG.TMP."}, true, false, "", "", ""},
    {"History", Rcs, {}, true, false, "", "", ""},
    {"Diff", Work, {NOT_DONE "cannot write rcsdiff.tmp: Read-only file system"}, false, false, "", "", ""},
    {"Diff", Rcs, {}, true, false, "", "", ""},
    {"Contents", Work, {"Cannot open file RCSTMP\\a.c."}, true, false, "", "", ""},
    {"Contents", Rcs, {}, true, false, "", "", ""},
    {"DeleteRevision", Work, {NOT_DONE "rcs: C:\\tools\\rcs\\a.c: can't remove locked revision 1.2"}, false, false,
     "", "", ""},
    {"DeleteRevision", Rcs, {NOT_DONE "rcs" READ_ONLY_RCS}, false, false, "", "", ""},
    // Neither file is renamed without the other.
    {"Rename", Work, {"Cannot rename C:\\tools\\work\\a.c to b.c: its directory cannot be changed. Its RCS file"},
     false, false, "", "", ""},
    {"Rename", Rcs, {"Cannot rename C:\\tools\\rcs\\a.c to b.c: its directory cannot be changed. Its working file"},
     false, false, "", "", ""},
};

TEST(ReadOnlyDirectories, EveryOperationSaysWhatItCouldNotDoAndChangesNothingElse) {
    REQUIRE_PRIVATE_MOUNTS();
    for (const ReadOnlyCase& c : ReadOnlyCases) {
        SCOPED_TRACE(std::string(c.operation) + (c.readOnly == Work ? ", working directory" : ", RCS directory") +
                     " read-only");
        FaultWorld world;
        const Tree work = TreeOf(world.workDir()), rcs = TreeOf(world.rcsDir());
        const Tree dst = TreeOf(world.home() + "/dst");
        ViewerSeen viewer;
        Ui ui;
        int result = -1;
        {
            ReadOnlyMount readOnly(c.readOnly == Work ? world.workDir() : world.rcsDir());
            ASSERT_TRUE(readOnly.ok());
            const OperationCase& operation = OperationNamed(c.operation);
            result = OpenOperation(ui, operation, [&](Dialog& d) {
                operation.choose(d);
                for (const char* text : c.said) ui.onMessage(text);
                if (c.viewer) ExpectViewer(ui, &viewer);
                d.click(IDOK);
                EXPECT_EQ(d.isOpen(), c.staysOpen);
                if (d.isOpen()) d.click(IDCANCEL);
            });
        }
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(result, c.staysOpen ? 0 : 1);
        EXPECT_EQ(ui.messages().size(), c.said.size());
        for (const auto& seen : ui.messages()) EXPECT_EQ(seen.type & MB_ICONMASK, MB_ICONHAND) << seen.text;
        if (c.viewer && !c.said.empty()) {
            EXPECT_EQ(viewer.text, "") << "a report shown that was not written";
        }
        EXPECT_EQ(Changes(work, TreeOf(world.workDir())), c.work);
        EXPECT_EQ(Changes(rcs, TreeOf(world.rcsDir())), c.rcs);
        EXPECT_EQ(Changes(dst, TreeOf(world.home() + "/dst")), c.dst);
        EXPECT_FALSE(world.exists(world.home() + "/_VERDEX.SEM"));
    }
}

}  // namespace
