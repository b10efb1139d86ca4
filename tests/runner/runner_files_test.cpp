// The job files, deletion with and without a question, the head revision
// and the first word, on real files and real controls.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>

#include <gtest/gtest.h>

#include "runner/runner.h"
#include "tests/support/runner_fixture.h"

namespace {

TEST(FirstWord, KeepsTheFirstWordOnly) {
    const struct { const char* text; const char* word; } cases[] = {
        {"  1.2 x", "1.2"}, {"1.2\tx", "1.2"}, {"\t 1.3", "1.3"}, {"", ""}, {"   ", ""},
        {" \t ", ""},       {"rel_1", "rel_1"}, {"a\t b c", "a"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(FirstWord(text), c.word) << "[" << c.text << "]";
        char buffer[32];
        std::strcpy(buffer, c.text);
        EXPECT_STREQ(FirstWord(buffer), c.word) << "[" << c.text << "]";
    }
    // A long word (a revision of nested branches) is kept whole.
    const std::string longWord = "1" + std::string(200, '1') + ".1";
    std::string text = "  " + longWord + " x";
    EXPECT_EQ(FirstWord(text), longWord);
}

TEST(HeadRevision, ReadsBothLayoutsAlikeAndNothingElse) {
    const struct { std::string header; std::string revision; } cases[] = {
        {"head     1.12;\naccess;", "1.12"},        // the classic padded layout
        {"head\t1.12;\naccess;\n", "1.12"},         // as GNU RCS writes it
        {"head 1.2.1.4;\n", "1.2.1.4"},
        {"head\n\t1.3 ;\n", "1.3"},
        {"head\t;\naccess;", ""},                   // no revisions left
        {"head\t1.2.3.4.5.6.7;\n", "1.2.3.4.5.6.7"},  // nested branches: any length
        {"head     123456.7890123456;\n", "123456.7890123456"},
        {"head\t1." + std::string(MaxRevision - 2, '1') + ";\n", "1." + std::string(MaxRevision - 2, '1')},
        {"head\t1." + std::string(MaxRevision - 1, '1') + ";\n", ""},  // more than a field holds
        {"head", ""},
        {"", ""},
        {"header 1.1;", ""},
        {"rcs file of another kind; 1.1;", ""},
        {"head\t1.\x01;\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeadRevisionFromHeader(c.header), c.revision) << "[" << c.header << "]";
}

// A default branch (CVS's vendor branch) makes its latest revision the one
// a check-out without -r gives; a revision as the default is itself.
TEST(HeadRevision, FollowsADefaultBranchToItsLatestRevision) {
    const std::string deltas =
        "\n\n1.1\ndate\t2024.01.01.00.00.00;\tauthor ann;\tstate Exp;\nbranches\n\t1.1.1.1;\nnext\t;\n"
        "commitid\t10065A;\n\n1.1.1.1\ndate\t2024.01.01.00.00.00;\tauthor ann;\tstate Exp;\n"
        "branches;\nnext\t1.1.1.10;\n\n1.1.1.10\ndate\t2024.01.02.00.00.00;\tauthor ann;\tstate Exp;\n"
        "branches;\nnext\t1.1.1.9;\n\n1.1.1.9\ndate\t2024.01.02.00.00.00;\tauthor ann;\tstate Exp;\n"
        "branches;\nnext\t;\n\n\ndesc\n@@\n\n\n1.1\nlog\n@1.1.1.99\ndate@\ntext\n@@\n";
    const std::string admin = "access;\nsymbols\n\tdate:1.1\n\tv2:1.1.1.10\n\tVENDOR:1.1.1;\n"
                              "locks; strict;\ncomment\t@; 1.1.1.50\ndate @;\nexpand\t@b@;\n";
    const struct { std::string header; const char* revision; } cases[] = {
        {"head\t1.1;\nbranch\t1.1.1;\n" + admin + deltas, "1.1.1.10"},  // by number, not by order
        {"head     1.1;\nbranch   1.1.1;\n" + admin + deltas, "1.1.1.10"},  // CVS's padded layout
        {"head\t1.1;\nbranch\t1.1;\n" + admin + deltas, "1.1"},
        {"head\t1.1;\nbranch\t1;\n" + admin + deltas, "1.1"},
        {"head\t1.1;\nbranch\t1.1.2;\n" + admin + deltas, "1.1"},  // nothing on it: the head
        {"head\t1.1;\nbranch;\n" + admin + deltas, "1.1"},
        {"head\t1.1;\n" + admin + deltas, "1.1"},
        {"head\t1.1;\nbranch\t1.1.1;\naccess;\n", "1.1"},  // cut short: what is there
        {"head\t1.1;\nbranch\tx.y;\n" + admin + deltas, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultRevisionFromHeader(c.header, true), c.revision) << c.header.substr(0, 30);
    // Read in pieces: short of the description, a default branch asks for more.
    const std::string whole = cases[0].header;
    for (std::size_t cut : {std::size_t{9}, std::size_t{16}, std::size_t{40}, whole.find("desc")})
        EXPECT_FALSE(DefaultRevisionFromHeader(whole.substr(0, cut), false)) << cut;
    EXPECT_EQ(DefaultRevisionFromHeader("head\t1.1;\naccess;\n", false), "1.1");
    // Bytes that end before the head's ";" ask for more as long as one can come.
    const std::string blanks = std::string("head").append(70, ' ');
    const std::string longest = "head\t" + std::string(MaxRevision, '1');
    for (const std::string& cut : {std::string("hea"), blanks, std::string("head\t1.2.1"),
                                   std::string("head\t1.2.3.4.5.6.7.8.9.10"), longest})
        EXPECT_FALSE(DefaultRevisionFromHeader(cut, false)) << cut.substr(0, 30);
    for (const std::string& cut : {std::string("hex"), std::string("headx"), longest + "1"})
        EXPECT_EQ(DefaultRevisionFromHeader(cut, false), "") << cut.substr(0, 30);
}

TEST(ReadHeadRevision, ReadsARealRcsFileAndReportsOneThatCannotBeOpened) {
    RunnerWorld world;
    std::ofstream(world.work() + "/RCS/padded.c") << "head     1.12;\naccess;\nsymbols;\n";
    // Blanks after "head" beyond the first read: the reader reads on.
    std::ofstream(world.work() + "/RCS/blanks.c") << "head" << std::string(70, ' ') << "1.3;\naccess;\n";
    // So does a revision longer than the first read.
    std::string deep = "1.2";
    while (deep.size() < 100) deep += ".1.1";
    std::ofstream(world.work() + "/RCS/deep.c") << "head\t" << deep << ";\naccess;\n";
    std::ofstream(world.work() + "/a.c") << "text\n";
    ASSERT_EQ(world.runTool({"ci", "-q", "-u", "-t-d", "a.c"}), 0);
    testdriver::Ui ui;
    EXPECT_EQ(ReadHeadRevision(0, "C:\\proj\\RCS\\padded.c"), "1.12");
    EXPECT_EQ(ReadHeadRevision(0, "C:\\proj\\RCS\\blanks.c"), "1.3");
    EXPECT_EQ(ReadHeadRevision(0, "C:\\proj\\RCS\\deep.c"), deep);
    EXPECT_EQ(ReadHeadRevision(0, "C:\\proj\\RCS\\a.c,v"), "1.1");  // GNU RCS wrote it
    EXPECT_TRUE(ui.messages().empty());

    ui.onMessage("Cannot open C:\\proj\\RCS\\gone.c");
    EXPECT_EQ(ReadHeadRevision(0, "C:\\proj\\RCS\\gone.c"), "");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "Quillmark");
    EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONHAND);
}

TEST(ConfirmAndDeleteFile, AsksNothingForAMissingFileOrWithConfirmOff) {
    RunnerWorld world;
    std::string file = world.work() + "/RCS/a.c";
    testdriver::Ui ui;
    // The file is not there yet. The result is still IDYES, so a caller can go on as after a
    // deletion.
    EXPECT_EQ(ConfirmAndDeleteFile(0, "Delete RCS file", TRUE, "C:\\proj\\RCS", "a.c"), IDYES);
    std::ofstream(file) << "x";
    chmod(file.c_str(), 0444);
    // The file was made with host calls, past the DOS layer, so its directory cache is dropped
    // before the layer looks for the name.
    DosFlushDirectoryCache();
    EXPECT_EQ(ConfirmAndDeleteFile(0, "Delete RCS file", FALSE, "C:\\proj\\RCS", "a.c"), IDYES);
    EXPECT_FALSE(world.exists(file)) << "a read-only file stays without confirmation";
    EXPECT_TRUE(ui.messages().empty());
}

TEST(ConfirmAndDeleteFile, AsksWithItsCaptionAndDoesAsAnswered) {
    RunnerWorld world;
    std::string file = world.work() + "/RCS/a.c";
    // Only the IDYES round removes the file. After the others it is still there read-only, so
    // opening it for writing again may fail; the next round only needs it to exist.
    const struct { int answer; int result; bool deleted; } answers[] = {
        {IDNO, IDNO, false}, {IDCANCEL, IDCANCEL, false}, {IDYES, IDYES, true}};
    for (const auto& a : answers) {
        std::ofstream(file) << "x";
        chmod(file.c_str(), 0444);
        DosFlushDirectoryCache();
        testdriver::Ui asked;
        // The question is the caption, the file name and a question mark.
        asked.onMessage("Overwrite working file a.c?", a.answer);
        EXPECT_EQ(ConfirmAndDeleteFile(world.dialog(), "Overwrite working file", TRUE, "C:\\proj\\RCS", "a.c"),
                  a.result);
        ASSERT_EQ(asked.messages().size(), 1u);
        EXPECT_EQ(asked.messages()[0].caption, "Overwrite working file");
        EXPECT_EQ(asked.messages()[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(world.exists(file), !a.deleted) << a.answer;
    }
}

TEST(WriteFileList, WritesOneCrLfLinePerItemInListOrder) {
    RunnerWorld world;
    for (const char* item : {"b.c", "a.c", "two words.c"})
        SendMessage(world.list(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    testdriver::Ui ui;
    JobFiles jobs;
    EXPECT_EQ(WriteFileList(world.dialog(), world.list(), "C:\\PROJ\\RCS", "C:\\PROJ", "ci.fil", jobs), 1);
    EXPECT_EQ(world.read(world.work() + "/ci.fil"),
              "C:\\PROJ\\RCS\\a.c\r\nC:\\PROJ\\RCS\\b.c\r\nC:\\PROJ\\RCS\\two words.c\r\n");
    EXPECT_TRUE(ui.messages().empty());
}

// A job file that cannot be made, or not made whole, is reported and not
// left behind half-written.
TEST(JobFiles, ReportFilesThatCannotBeCreatedOrFilled) {
    RunnerWorld world;
    SendMessage(world.list(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a.c"));
    SendMessage(GetDlgItem(world.dialog(), TestComment), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
    std::filesystem::create_directory(world.work() + "/co.fil");  // in the way
    std::filesystem::create_directory(world.work() + "/ci.txt");
    std::filesystem::create_symlink("/dev/full", world.work() + "/rcs.fil");  // a full disk
    std::filesystem::create_symlink("/dev/full", world.work() + "/full.txt");
    DosFlushDirectoryCache();

    testdriver::Ui ui;
    ui.onMessage("Cannot create file co.fil").onMessage("Cannot create file rcs.fil");
    ui.onMessage("Cannot create file ci.txt.").onMessage("Cannot create file full.txt.");
    JobFiles jobs;
    EXPECT_EQ(WriteFileList(world.dialog(), world.list(), "C:\\PROJ\\RCS", "C:\\PROJ", "co.fil", jobs), 0);
    EXPECT_EQ(WriteFileList(world.dialog(), world.list(), "C:\\PROJ\\RCS", "C:\\PROJ", "rcs.fil", jobs), 0);
    EXPECT_EQ(SaveWindowText(world.dialog(), GetDlgItem(world.dialog(), TestComment), "ci.txt", jobs), 0);
    EXPECT_EQ(SaveWindowText(world.dialog(), GetDlgItem(world.dialog(), TestComment), "full.txt", jobs), 0);
    EXPECT_TRUE(ui.scriptDone());
    for (const auto& seen : ui.messages()) EXPECT_EQ(seen.type & MB_ICONMASK, MB_ICONHAND) << seen.text;
}

// Job files go with their object, from the directory they were written in
// (the current one may have changed meanwhile) and only while their names
// hold the very files written: whether the directory's hidden folder keeps
// a record of them or, where it cannot be had, they were written plainly.
TEST(JobFiles, GoFromWhereTheyWereWrittenAndOnlyThemselves) {
    for (bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recorded" : "written plainly");
        RunnerWorld world;
        const std::string aside = world.work() + "/" + DosAsideFolder;
        if (!recorded) std::ofstream(aside) << "a file in the hidden folder's place";
        std::ofstream(world.work() + "/RCS/ci.fil") << "the user's, in another directory";
        DosFlushDirectoryCache();
        {
            JobFiles jobs;
            bool inTheWay = false;
            ASSERT_TRUE(jobs.write("ci.fil", "C:\\proj\\RCS\\a.c\r\n", &inTheWay));
            ASSERT_TRUE(jobs.write("ci.txt", "comment", &inTheWay));
            EXPECT_EQ(std::filesystem::is_directory(aside), recorded);
            // The user puts a file of their own in the place of one.
            std::ofstream(world.work() + "/notes") << "the user's notes";
            std::filesystem::rename(world.work() + "/notes", world.work() + "/ci.txt");
            DosFlushDirectoryCache();
            ASSERT_EQ(DosChangeDir("C:\\proj\\RCS"), 0);
        }
        EXPECT_FALSE(world.exists(world.work() + "/ci.fil"));
        EXPECT_EQ(world.read(world.work() + "/ci.txt"), "the user's notes");
        EXPECT_EQ(world.read(world.work() + "/RCS/ci.fil"), "the user's, in another directory");
    }
}

TEST(SaveWindowText, WritesTheTextUnchanged) {
    RunnerWorld world;
    HWND comment = GetDlgItem(world.dialog(), TestComment);
    const std::string text = "first line\r\n.\r\nlast line, no line end";
    SendMessage(comment, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    testdriver::Ui ui;
    JobFiles jobs;
    EXPECT_EQ(SaveWindowText(world.dialog(), comment, "ci.txt", jobs), 1);
    EXPECT_EQ(world.read(world.work() + "/ci.txt"), text);
}

// The semaphores and the lock list sit at fixed names in the home
// directory: whatever is found there is replaced as an entry, and a link's
// target is never truncated or written.
TEST(CreateEmptyFile, ReplacesWhatStandsAtTheNameAndNeverWritesThroughALink) {
    RunnerWorld world;
    const std::string home = world.drives.home();
    const std::string outside = home + "/proj/notes.txt";
    std::ofstream(outside) << "the user's notes";
    const struct { const char* what; std::function<void(const std::string&)> make; } cases[] = {
        {"nothing", [](const std::string&) {}},
        {"a stale file", [](const std::string& p) { std::ofstream(p) << "stale"; }},
        {"a link to a file", [&](const std::string& p) { ASSERT_EQ(symlink(outside.c_str(), p.c_str()), 0); }},
        {"a dangling link", [&](const std::string& p) { ASSERT_EQ(symlink((home + "/gone.txt").c_str(), p.c_str()), 0); }},
    };
    for (const auto& c : cases) {
        const std::string path = home + "/_VERDEX.SEM";
        unlink(path.c_str());
        c.make(path);
        DosFlushDirectoryCache();
        CreateEmptyFile("C:\\_VERDEX.SEM");
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0) << c.what;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what;
        EXPECT_EQ(st.st_size, 0) << c.what;
        EXPECT_EQ(world.read(outside), "the user's notes") << c.what;
        EXPECT_FALSE(world.exists(home + "/gone.txt")) << c.what;
    }
}

}  // namespace
