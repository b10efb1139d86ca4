// One reading of an RCS file's header gives its head, default branch,
// locks, strict locking and keyword substitution, in GNU RCS's layout and
// the classic padded one alike.
#include <fstream>

#include <gtest/gtest.h>

#include "runner/file_operations.h"
#include "runner/rcs_header.h"
#include "runner/runner.h"
#include "tests/support/runner_fixture.h"

namespace {

// Tests the header reader on bytes in memory and on files on disk. Each row of a table goes
// through RcsHeaderFromBytes and is compared field by field with an Expected, and also with what
// LockTextFromHeader and DefaultRevisionFromHeader make of the same bytes, so that the readers
// cannot drift apart. Cut headers then check when the reader asks for more bytes. The last test
// opens files through OpenFile and hands them to ReadRcsHeader, one of them with a very long
// symbol list.
struct Expected {
    bool rcs = false;
    std::string head = "", branch = "", locks = "";  // locks: "user:rev user:rev"
    bool strict = false;
    std::string expand = "", defaultRevision = "";
};

std::string Pairs(const RcsHeader& header) {
    std::string text;
    for (const RcsLock& lock : header.locks) text += (text.empty() ? "" : " ") + lock.user + ":" + lock.revision;
    return text;
}

// Stops right after the locks, so that a case can append its own comment, expand or other phrases
// before the revisions.
const std::string Gnu = "head\t1.3;\naccess;\nsymbols\n\trel:1.2;\nlocks\n\tann:1.3\n\tbob:1.2.1.1; strict;\n";
// The revision number after the blank lines is what ends the header's fields. Its 1.3 need not
// match a case's head: with no default branch, the default revision expected is the head itself,
// even a 1.1 that has no entry here.
const std::string Delta = "\n\n1.3\ndate\t2024.01.01.00.00.00;\tauthor ann;\tstate Exp;\nbranches;\nnext\t;\n\n\ndesc\n@@\n";

TEST(RcsHeader, OneReadingGivesEveryFieldBeforeTheRevisions) {
    const struct {
        const char* what;
        std::string bytes;
        Expected expected;
    } cases[] = {
        {"GNU RCS, two locks, strict, text", Gnu + "comment\t@# @;\n" + Delta,
         {true, "1.3", "", "ann:1.3 bob:1.2.1.1", true, "", "1.3"}},
        {"binary, not strict", "head\t1.1;\naccess;\nsymbols;\nlocks;\ncomment\t@# @;\nexpand\t@b@;\n" + Delta,
         {true, "1.1", "", "", false, "b", "1.1"}},
        {"the classic padded layout",
         "head     1.12;\nbranch   ;\naccess   ;\nsymbols  ;\nlocks    ann:1.12; strict;\ncomment  @ * @;\n\n1.12\n",
         {true, "1.12", "", "ann:1.12", true, "", "1.12"}},
        {"GNU RCS 5.10's integrity, a comment with @@ and ;, a phrase of its own",
         "head\t1.1;\naccess;\nsymbols;\nlocks; strict;\ncomment\t@a@@b; @;\nintegrity\t@x;y@;\n"
         "newphrase w1 @s@ : w2;\nexpand\t@kv@;\n" + Delta,
         {true, "1.1", "", "", true, "kv", "1.1"}},
        {"a default branch", "head\t1.1;\nbranch\t1.1.1;\naccess;\nsymbols;\nlocks;\n"
                             "\n1.1\ndate\t2024.01.01.00.00.00;\tauthor a;\tstate Exp;\nbranches 1.1.1.1;\nnext ;\n"
                             "\n1.1.1.1\ndate\t2024.01.01.00.00.00;\tauthor a;\tstate Exp;\nbranches;\nnext ;\n\ndesc\n@@\n",
         {true, "1.1", "1.1.1", "", false, "", "1.1.1.1"}},
        {"no revisions yet", "head\t;\naccess;\nsymbols;\nlocks; strict;\ncomment\t@# @;\n\n\ndesc\n@@\n",
         {true, "", "", "", true, "", ""}},
        {"what follows the locks cannot be read: what came before stands",
         "head\t1.1;\naccess;\nsymbols;\nlocks\n\tann:1.1;\ncomment\t@never closed",
         {true, "1.1", "", "ann:1.1", false, "", "1.1"}},
        {"no RCS file", "PK\x03\x04 an archive", {false}},
        {"a header cut before its locks", "head\t1.1;\naccess;\n", {false}},
        {"a control character in a lock", "head\t1.1;\naccess;\nsymbols;\nlocks\n\ta\x01n:1.1;\n", {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RcsHeader header;
        // Passing true says that no more bytes will come, so the result must hold an answer; only
        // with false may it be empty to ask for more.
        const std::optional<bool> read = RcsHeaderFromBytes(c.bytes, true, &header);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.expected.rcs);
        // "Not an RCS file" exactly where the lock list says so.
        EXPECT_EQ(*read, LockTextFromHeader(c.bytes, true) != NotRcsFileText);
        // For bytes that are no RCS file only the verdict counts; the header's fields are not
        // looked at.
        if (!*read) continue;
        EXPECT_EQ(header.head, c.expected.head);
        EXPECT_EQ(header.branch, c.expected.branch);
        EXPECT_EQ(Pairs(header), c.expected.locks);
        EXPECT_EQ(header.strict, c.expected.strict);
        EXPECT_EQ(header.expand, c.expected.expand);
        EXPECT_EQ(header.defaultRevision, c.expected.defaultRevision);
        EXPECT_EQ(header.defaultRevision, DefaultRevisionFromHeader(c.bytes, true));
    }
    // Bytes that end inside the fields ask for more; the revisions' start ends them.
    RcsHeader header;
    const std::string whole = Gnu + "comment\t@# @;\nexpand\t@b@;\n" + Delta;
    for (std::size_t cut : {std::size_t{3}, Gnu.size() - 10, Gnu.size() + 12, whole.find("@b@") + 2})
        EXPECT_FALSE(RcsHeaderFromBytes(whole.substr(0, cut), false, &header)) << cut;
    // These bytes end just after the line "1.3", which is enough to know that no further field
    // follows. Comparing with true needs a result that is both present and true.
    EXPECT_EQ(RcsHeaderFromBytes(whole.substr(0, whole.find("date")), false, &header), true);
    EXPECT_EQ(header.expand, "b");
}

// A file GNU RCS wrote reads the same, and a header of a megabyte of
// symbolic names reads whole.
TEST(RcsHeader, ReadsARealFileWhateverItsSymbolsWeigh) {
    RunnerWorld world;
    std::ofstream(world.work() + "/a.c") << "text\n";
    ASSERT_EQ(world.runTool({"ci", "-q", "-l", "-t-d", "a.c"}), 0);
    ASSERT_EQ(world.runTool({"rcs", "-q", "-kb", "a.c"}), 0);
    std::string text = world.read(world.work() + "/RCS/a.c,v");
    std::string symbols;
    // Each name carries its own number, so no symbol is given twice however long the list grows.
    for (int i = 0; symbols.size() < (1u << 20); ++i) symbols += "\n\tname" + std::to_string(i) + ":1.1";
    text.replace(text.find("symbols;"), 8, "symbols" + symbols + ";");
    std::ofstream(world.work() + "/RCS/big.c,v", std::ios::binary) << text;
    // Shows that the edited file is still valid, so a failure below lies with the reader and not
    // with the test's data.
    ASSERT_EQ(world.runTool({"rlog", "-h", "RCS/big.c,v"}), 0) << "GNU RCS reads the file";
    for (const char* name : {"C:\\proj\\RCS\\a.c,v", "C:\\proj\\RCS\\big.c,v"}) {
        SCOPED_TRACE(name);
        OFSTRUCT of;
        HFILE file = OpenFile(name, &of, OF_READ);
        ASSERT_NE(file, HFILE_ERROR);
        RcsHeader header;
        EXPECT_TRUE(ReadRcsHeader(file, &header));
        _lclose(file);
        EXPECT_EQ(header.head, "1.1");
        // Locks, strict and expand stand after the symbols, so in big.c,v they are found only by
        // reading past the whole megabyte.
        ASSERT_EQ(header.locks.size(), 1u);
        EXPECT_EQ(header.locks[0].revision, "1.1");
        EXPECT_TRUE(header.strict);
        EXPECT_EQ(header.expand, "b");
    }
}

}  // namespace
