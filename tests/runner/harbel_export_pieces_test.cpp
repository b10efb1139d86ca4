// The pieces of Export to Git on their own: what is read from rlog, from
// cvs-fast-export's revision map and its progress, the job and the result
// that travel between the program and the exporter, the author map, and
// the logins read from an RCS file's header.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "runner/export/console_words.h"
#include "runner/export/conversion.h"
#include "runner/export/export_run.h"
#include "runner/export/rcs_history.h"
#include "runner/runner.h"
#include "runner/shared/export_job.h"
#include "settings/author_maps.h"
#include "platform/testdriver.h"
#include "tests/support/file_fixtures.h"

namespace fs = std::filesystem;

namespace {


// Calls the parsers, encoders and name rules of the export directly and compares their results
// with fixed values. The tests on this fixture run real ci, rcs and rlog in a temporary directory
// and hand rlog's text to ParseRlog; those under ExportPiecesRead need no fixture. Trouble is
// reported as a false return, an empty optional or a non-empty problem text, depending on the
// function. The job and the result are encoded, decoded and compared, and a spoiled text of each
// must be refused.
class ExportPieces : public testing::Test {
protected:
    testdriver::TempDrives drives_;
    // Initialised from drives_, so it has to stay declared after it.
    const std::string directory_ = drives_.root();
};

TEST_F(ExportPieces, RlogGivesEveryRevisionWithItsDateAuthorAndStateAndTheNames) {
    std::ofstream(directory_ + "/a.c") << "one\n";
    // Description, author, date and message are all given as options, so ci asks nothing and the
    // result depends on neither the login nor the clock. The lock taken at the end is what the
    // next ci needs.
    ShellIn(directory_, "ci -q -t-a -wann -d'2020-01-01 10:00:00Z' -mfirst a.c a.c,v && rcs -q -l a.c,v");
    std::ofstream(directory_ + "/a.c") << "two\n";
    // Locks 1.1 although 1.2 is now the newest, so that the next check-in can start a branch from
    // it.
    ShellIn(directory_, "ci -q -wbob -d'2020-01-02 10:00:00Z' -msecond -nREL1 a.c a.c,v && rcs -q -l1.1 a.c,v");
    std::ofstream(directory_ + "/a.c") << "fix\n";
    // Checking in to 1.1.1 creates 1.1.1.1. FIX names the branch, not a revision, and the state
    // "dead" is set on the branch's revision alone.
    ShellIn(directory_, "ci -q -r1.1.1 -wann -d'2020-01-03 10:00:00Z' -mfix a.c a.c,v && rcs -q -nFIX:1.1.1 -sdead:1.1.1.1 a.c,v");
    const RcsHistory history = ParseRlog(ShellIn(directory_, "rlog a.c,v"));
    EXPECT_EQ(history.problem, "");
    EXPECT_EQ(history.expansion, "kv");
    // rlog lists the trunk from the newest down and then the branches: 1.2, 1.1, 1.1.1.1. The
    // indexes below rely on that order.
    ASSERT_EQ(history.revisions.size(), 3u);
    EXPECT_EQ(history.revisions[0].number, "1.2");
    EXPECT_EQ(history.revisions[0].author, "bob");
    // 2020-01-02 10:00:00 UTC: 1577836800 for the start of 2020, 86400 for one day and 36000 for
    // ten hours. Read as local time it would be off by the zone.
    EXPECT_EQ(history.revisions[0].date, 1577959200);
    EXPECT_EQ(history.revisions[2].number, "1.1.1.1");
    EXPECT_TRUE(history.revisions[2].dead);
    EXPECT_FALSE(history.revisions[1].dead);
    ASSERT_EQ(history.symbols.size(), 2u);
    EXPECT_EQ(history.symbols[0].name, "FIX");
    EXPECT_EQ(history.symbols[0].number, "1.1.1");
    // A branch revision loses its last number; a trunk revision has no branch and gives an empty
    // text.
    EXPECT_EQ(BranchOf("1.1.1.1"), "1.1.1");
    EXPECT_EQ(BranchOf("1.2"), "");
}

TEST_F(ExportPieces, ALogMessageThatLooksLikeARevisionIsNeverTakenForOne) {
    std::ofstream(directory_ + "/a.c") << "one\n";
    // Copies rlog's own layout of a dashed line, a revision line and a date line. rlog prints
    // messages as they are, so the made-up 1.9 looks real in its output, and ParseRlog has to
    // report a problem.
    const std::string message = "first\n----------------------------\nrevision 1.9\n"
                                "date: 2020/01/01 00:00:00;  author: eve;  state: Exp;\nmore";
    std::ofstream(directory_ + "/message") << message;
    ShellIn(directory_, "ci -q -t-a \"-m$(cat message)\" a.c a.c,v");
    const RcsHistory history = ParseRlog(ShellIn(directory_, "rlog a.c,v"));
    EXPECT_NE(history.problem, "") << "a revision 1.9 by eve would be checked for";
}

TEST(ExportPiecesRead, ARevisionMapLineKeepsEveryBlankOfItsName) {
    // The last two fields are the revision and the mark with its colon; what stands before them,
    // less one separating blank, is the name. Of the two blanks before 1.1 in the second case, one
    // therefore belongs to the name. A mark without a colon and a line without a name are refused.
    struct Case {
        const char* line;
        bool read;
        const char* path;
        const char* revision;
    } cases[] = {
        {"a.c 1.2 :3", true, "a.c", "1.2"},
        {" it's two words.c  1.1 :10", true, " it's two words.c ", "1.1"},
        {"tab\tin.c 1.2.1.1 :7", true, "tab\tin.c", "1.2.1.1"},
        {"a.c 1.2 3", false, "", ""},
        {"1.2 :3", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string path, revision, mark;
        EXPECT_EQ(ParseRevisionMapLine(c.line, &path, &revision, &mark), c.read) << c.line;
        if (!c.read) continue;
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(revision, c.revision);
    }
}

TEST(ExportPiecesRead, TheConverterSpeaksOfTheRcsFilesAndShowsItsProgressAsATerminalAllows) {
    const std::vector<std::pair<std::string, std::string>> shownAs = {
        {"/tmp/harbel.x/t/a.c,v", "C:\\proj\\rcs\\a.c"}, {"/tmp/harbel.x/t/a.c,v,v", "C:\\proj\\rcs\\a.c,v,v"}};
    const std::string said = "\r2027-01-04T12:30:19Z: Analyzing masters...1 of 2(50%)   "
                             "\r2027-01-04T12:30:19Z: Analyzing masters...done, 8 revisions\n"
                             "cvs-fast-export: warning - putting /tmp/harbel.x/t/a.c,v rev 1.2.0.1 on a branch\n";
    for (bool terminal : {false, true}) {
        ExporterWords words(shownAs, terminal);
        // Cuts of seven characters fall inside time stamps and paths, so the words must be put
        // together across calls before they are replaced. finish gives out whatever is still held
        // back.
        std::string shown;
        // In pieces as a pipe gives them.
        for (std::size_t at = 0; at < said.size(); at += 7) shown += words.feed(said.substr(at, 7));
        shown += words.finish();
        const std::string warning = "cvs-fast-export: warning - putting C:\\proj\\rcs\\a.c rev 1.2.0.1 on a branch\n";
        // A terminal gets each rewrite of the progress line, with \x1b[K clearing what a longer
        // text left behind. Elsewhere the 50% state is dropped and just the final one is shown,
        // without the carriage return.
        EXPECT_EQ(shown, terminal ? "\rcvs-fast-export: Analyzing masters...1 of 2(50%)   \x1b[K"
                                    "\rcvs-fast-export: Analyzing masters...done, 8 revisions\x1b[K\n" + warning
                                  : "cvs-fast-export: Analyzing masters...done, 8 revisions\n" + warning);
    }
}

TEST(ExportPiecesRead, TheJobAndTheResultCarryEveryNameExactly) {
    ExportJob job;
    job.target = "C:\\exports\\a b";
    job.rcsDir = "C:\\proj\\rcs";
    job.workDir = "C:\\proj\\work";
    job.user = "ann";
    // A line break, a byte that is not UTF-8, outer blanks and a backslash would each suffer in a
    // format that splits on lines, trims or converts. The flags alternate, so one that slipped to
    // its neighbour would be noticed.
    job.files = {{"new\nline.c", false}, {"caf\xe9.c", true}, {" -l.c ", false}, {"a\\b.c,v", true}};
    job.authors = {{"ann", "Ann <ann@example.org>"}, {"bob", ""}};
    job.leftOut = {{"cut.c", "line 3: unexpected end of file"}};
    ExportJob back;
    ASSERT_TRUE(DecodeExportJob(EncodeExportJob(job), &back));
    EXPECT_EQ(back.target, job.target);
    ASSERT_EQ(back.files.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(back.files[k].rcsName, job.files[k].rcsName);
        EXPECT_EQ(back.files[k].uncommitted, job.files[k].uncommitted);
    }
    ASSERT_EQ(back.authors.size(), 2u);
    EXPECT_EQ(back.authors[1].identity, "");
    ASSERT_EQ(back.leftOut.size(), 1u);
    EXPECT_EQ(back.leftOut[0].reason, job.leftOut[0].reason);
    const std::string text = EncodeExportJob(job);
    // Even one missing byte at the end must make the job unreadable, so that a partly written one
    // is not taken for a shorter job.
    EXPECT_FALSE(DecodeExportJob(text.substr(0, text.size() - 1), &back)) << "a job cut short";

    ExportResult result;
    result.status = ExportStatus::Damaged;
    result.damaged = {{"x\ny", "why"}};
    ExportResult read;
    ASSERT_TRUE(DecodeExportResult(EncodeExportResult(result), &read));
    EXPECT_EQ(read.status, ExportStatus::Damaged);
    EXPECT_EQ(read.damaged[0].rcsName, "x\ny");
    EXPECT_FALSE(DecodeExportResult("quillmark export result 1\nend\n", &read)) << "no status";
}

TEST(ExportPiecesRead, NamesTheStreamCannotCarryAreTold) {
    EXPECT_EQ(NameProblem("plain.c"), "");
    EXPECT_EQ(NameProblem(" it's $home;&`x`.c "), "");
    EXPECT_EQ(NameProblem("say \"hi\".c"), "");
    EXPECT_NE(NameProblem("new\nline.c"), "");
    EXPECT_NE(NameProblem("cr\rhere.c"), "");
    // In a git fast-import stream a path that begins with a double quote is read as a quoted
    // string; a quote further in, as in the case above, is plain text.
    EXPECT_NE(NameProblem("\"quoted\".c"), "");
    // 253 characters and the two of ,v make 255, the usual limit for a file name; 254 would make
    // 256.
    EXPECT_EQ(NameProblem(std::string(253, 'l')), "");
    EXPECT_NE(NameProblem(std::string(254, 'l')), "") << "no room for the ,v of its link";
    EXPECT_EQ(CountText(20000), "20,000");
    EXPECT_EQ(CountText(999), "999");
    EXPECT_EQ(CountText(0), "0");
    EXPECT_EQ(CountText(1000), "1,000");
    EXPECT_EQ(CountText(1234567), "1,234,567");
    // The time zone after the address is not part of the identity. An empty identity falls back to
    // the login as both name and address.
    EXPECT_EQ(IdentityOf({{"ann", "Ann Smith <ann@x.org> Europe/Berlin"}}, "ann"), "Ann Smith <ann@x.org>");
    EXPECT_EQ(IdentityOf({{"ann", ""}}, "ann"), "ann <ann>");
}

TEST(ExportPiecesRead, TheAuthorMapIsReadLineByLineAndKeptUnderTheProjectsName) {
    // Lines count from 1, and comments and empty lines are allowed. Refused are a missing address,
    // a missing name, a blank in the login or in the address, and a login given twice, which is
    // reported at its second line, 3 in the last case.
    struct Case {
        const char* text;
        bool read;
        int badLine;
    } cases[] = {
        {"# the team\r\nann = Ann Smith <ann@example.org>\r\n\r\nbob = \r\n", true, 0},
        {"ann=Ann <a@b> America/Chicago\n", true, 0},
        {"ann = Ann Smith\n", false, 1},
        {"ann = <ann@example.org>\n", false, 1},
        {"ann smith = Ann <a@b>\n", false, 1},
        {"ann = Ann <a b>\n", false, 1},
        {"ann = A <a>\nbob = B <b>\nann = C <c>\n", false, 3},
    };
    for (const Case& c : cases) {
        std::vector<ExportAuthor> authors;
        int bad = 0;
        EXPECT_EQ(ParseAuthorMap(c.text, &authors, &bad), c.read) << c.text;
        if (!c.read) {
            EXPECT_EQ(bad, c.badLine) << c.text;
        }
    }
    std::vector<ExportAuthor> authors;
    int bad = 0;
    ASSERT_TRUE(ParseAuthorMap(cases[0].text, &authors, &bad));
    ASSERT_EQ(authors.size(), 2u);
    EXPECT_EQ(authors[0].identity, "Ann Smith <ann@example.org>");
    // Lines already there stay, and logins without one are added in the order given with an empty
    // identity. The line ends come out as CR LF even where the text had LF.
    EXPECT_EQ(WithLogins("ann = Ann <a@b>\n", {"ann", "zoe", "bob"}), "ann = Ann <a@b>\r\nzoe = \r\nbob = \r\n");
    // The blank and the slash are escaped, so a project's name cannot add a directory level, and
    // letters are lowered, so case makes no second map.
    EXPECT_EQ(AuthorMapName("My Proj/1"), "authors/my%20proj%2F1.map");
    EXPECT_EQ(AuthorMapName("MY PROJ/1"), AuthorMapName("my proj/1")) << "one project, one map";
}

TEST(ExportPiecesRead, TheLoginsOfAnRcsFileAreReadFromItsRevisionsHeaders) {
    const std::string text = RcsFileText(3);  // every revision by ann
    EXPECT_EQ(RevisionAuthorsFromHeader(text, true), std::vector<std::string>{"ann"});
    std::string two = text;
    // Changes the first revision in the file alone. The result then follows the file's order, bob
    // before ann, with ann listed once for her two revisions.
    two.replace(two.find("author ann"), 10, "author bob");
    // A symbolic name "author" is no login.
    two.replace(two.find("symbols;"), 8, "symbols author:1.1;");
    EXPECT_EQ(RevisionAuthorsFromHeader(two, true), (std::vector<std::string>{"bob", "ann"}));
    // The second argument tells whether the text is the whole file. If it is not and the headers
    // are cut off, no value means that more is needed; for a whole text without revisions the
    // answer is an empty list.
    EXPECT_EQ(RevisionAuthorsFromHeader(two.substr(0, 80), false), std::nullopt) << "read on";
    EXPECT_EQ(RevisionAuthorsFromHeader("junk", true), std::vector<std::string>{});
}

}  // namespace
