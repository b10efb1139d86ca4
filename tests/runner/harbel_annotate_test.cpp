// The annotator: what it reads from rcsdiff -n, blame and rlog, and its
// annotations with real GNU RCS, through blame and without it, which must
// agree line for line.
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/testdriver.h"
#include "runner/annotate/annotate_run.h"
#include "runner/annotate/annotation.h"
#include "runner/annotate/line_origins.h"
#include "runner/shared/annotate_job.h"
#include "tests/support/file_fixtures.h"

namespace {

// Runs the annotator's reading steps on literal text first, then the whole annotator on RCS files
// built on the spot. The early tests hand strings or revision lists straight to
// ParseRcsDifferences, RevisionsLeadingTo and ReadBlameLines, so a mistake there shows without any
// tool. The Annotator fixture checks in a small history before each of its tests, and Ways()
// yields the tool sets to run over it. Both ways are compared with the same expected report, so a
// difference between them fails the test.
TEST(AnnotatePieces, RcsDifferencesAreReadOrRefused) {
    struct Case {
        const char* output;
        bool read;
        std::vector<std::tuple<bool, std::size_t, std::size_t>> commands;  // add, at, count
    } cases[] = {
        {"", true, {}},
        {"d2 1\na2 1\nTWO\n", true, {{false, 2, 1}, {true, 2, 1}}},
        // Added lines that look like commands are text.
        {"a0 2\nd1 x\nd3 1\nd1 1\n", true, {{true, 0, 2}, {false, 1, 1}}},
        {"d2 2\na3 3\nB\nc\nd", true, {{false, 2, 2}, {true, 3, 3}}},  // the last line without its end
        {"a3 2\nonly one\n", false, {}},
        {"d3 1\nd1 1\n", false, {}},  // out of order
        {"d0 1\n", false, {}},
        {"c2 1\n", false, {}},
        {"d2 0\n", false, {}},
    };
    // A command's count decides what follows it: in the third case "a0 2" takes "d1 x" and "d3 1"
    // as its two lines of text, so the next command is "d1 1". "a3 2" with a single line after it
    // is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<EditCommand> commands;
        ASSERT_EQ(ParseRcsDifferences(c.output, &commands), c.read);
        // For refused output only the result counts; what is left in the vector is not checked.
        if (!c.read) continue;
        ASSERT_EQ(commands.size(), c.commands.size());
        for (std::size_t k = 0; k < commands.size(); ++k) {
            EXPECT_EQ(commands[k].add, std::get<0>(c.commands[k]));
            EXPECT_EQ(commands[k].at, std::get<1>(c.commands[k]));
            EXPECT_EQ(commands[k].count, std::get<2>(c.commands[k]));
        }
    }
}

TEST(AnnotatePieces, TheRevisionsThatLeadToARevision) {
    std::vector<RcsRevision> revisions;
    // The numbers are deliberately out of order, so the path must come from comparing them and not
    // from their place in the list.
    for (const char* number : {"1.10", "1.9", "1.2", "1.1", "2.1", "1.2.1.1", "1.2.1.2", "1.2.1.10", "1.2.3.1",
                               "1.2.1.2.1.1", "1.10.2.1"})
        revisions.push_back({number, 0, "ann", false});
    struct Case {
        const char* target;
        std::vector<std::string> path;
    } cases[] = {
        {"1.1", {"1.1"}},
        {"1.10", {"1.1", "1.2", "1.9", "1.10"}},  // by number, not as text
        {"2.1", {"1.1", "1.2", "1.9", "1.10", "2.1"}},
        {"1.2.1.10", {"1.1", "1.2", "1.2.1.1", "1.2.1.2", "1.2.1.10"}},
        {"1.2.3.1", {"1.1", "1.2", "1.2.3.1"}},
        {"1.2.1.2.1.1", {"1.1", "1.2", "1.2.1.1", "1.2.1.2", "1.2.1.2.1.1"}},
        {"1.10.2.1", {"1.1", "1.2", "1.9", "1.10", "1.10.2.1"}},
        {"1.3", {}},
        {"1.2.1", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(RevisionsLeadingTo(revisions, c.target), c.path);
    }
}

TEST(AnnotatePieces, BlameLinesAreReadBackOrRefused) {
    std::vector<AnnotatedLine> lines;
    // The revision fills 12 columns and the author 8, as "verylong" does exactly. In the third
    // line the text itself looks like a heading and must stay text, because only the first one on
    // a line is blame's.
    ASSERT_TRUE(ReadBlameLines("1.1          (root     04-Jan-27): a\r\n"
                               "1.2.1.1      (verylong 04-Jan-27): \n"
                               "1.12         (ann      04-Jan-27):  (x 01-Jan-01): y",
                               &lines));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].revision, "1.1");
    EXPECT_EQ(lines[0].text, "a\r\n");
    EXPECT_EQ(lines[1].revision, "1.2.1.1");
    EXPECT_EQ(lines[1].text, "\n");
    EXPECT_EQ(lines[2].text, " (x 01-Jan-01): y");
    // Refused in turn: a title line, columns without padding, a revision that is not a number, and
    // a heading without its colon.
    for (const char* other : {"Annotations for a.c\n", "1.1 (root 04-Jan-27): a\n", "x.1          (root     04-Jan-27): a\n",
                              "1.1          (root     04-Jan-27) a\n"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(ReadBlameLines(other, &lines));
    }
}

// An RCS file with the kinds of change an annotation must follow: lines
// put before the first, changed, deleted, a last line without its end, a
// line that only gained a CR, a line of 100,000 characters, and a branch.
class Annotator : public testing::Test {
protected:
    void SetUp() override {
        Revision("one\ntwo\nthree\nfour\n", "-t-a -wann -d'2020-01-01 10:00:00Z'", "-l");
        Revision("zero\none\nTWO\nthree\nfour\n", "-wbob -d'2020-01-02 10:00:00Z'", "-l");
        // The head is now 1.3, but 1.2 is what gets locked, because the next check-in starts the
        // branch 1.2.1 from it.
        Revision("zero\none\nTWO\nfour\nfive", "-wann -d'2020-01-03 10:00:00Z'", "-l1.2");
        Revision("zero\none\nTWO\nthree\r\nfour\n", "-r1.2.1 -wcyrillus -d'2020-01-04 10:00:00Z'", "-l1.2.1.1");
        Revision("zero\n" + Long + "\none\nTWO\nthree\r\nfour\n", "-r1.2.1 -wcyrillus -d'2020-01-05 10:00:00Z'", "");
    }
    // Checks the text in, then locks what the next revision is made from.
    void Revision(const std::string& text, const std::string& options, const std::string& lock) {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before ci reads it. Binary mode keeps the CR and the missing last line end.
        std::ofstream(directory_ + "/a.c", std::ios::binary) << text;
        ShellIn(directory_, "ci -q -mm " + options + " a.c a.c,v" + (lock.empty() ? "" : " && rcs -q " + lock + " a.c,v"));
    }
    // A report as a failure shows it: the long line named, not written out.
    static std::string Shown(std::string report) {
        // The loop ends because the replacement does not contain the long line.
        for (std::size_t at; (at = report.find(Long)) != std::string::npos;) report.replace(at, Long.size(), "<long line>");
        return report;
    }
    inline static const std::string Long = std::string(100000, 'x');
    // The annotator's exit code, report and complaints.
    int Annotate(const AnnotateTools& tools, std::vector<std::string> args, std::string* report,
                 std::string* said = nullptr) {
        // The suffix rule goes in front of the caller's options and file. A test that wants none
        // must call RunAnnotate itself.
        args.insert(args.begin(), "-x,v/");
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int code = RunAnnotate(args, tools, out, err);
        *report = Contents(out);
        if (said) *said = Contents(err);
        std::fclose(out);
        std::fclose(err);
        return code;
    }
    static std::string Contents(std::FILE* file) {
        // The stream stands at its end after the writing, and C requires a reposition between
        // writing and reading it.
        std::rewind(file);
        std::string text;
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        return text;
    }
    // Each way the annotator can read the lines.
    std::vector<std::pair<const char*, AnnotateTools>> Ways() {
        AnnotateTools withBlame = FindAnnotateTools();
        AnnotateTools without = withBlame;
        // An empty path stands for a tool that is not there, so this set must work from GNU RCS
        // alone.
        without.blame.clear();
        std::vector<std::pair<const char*, AnnotateTools>> ways = {{"GNU RCS", without}};
        // Without blame the test fails, but not fatally: the GNU RCS way is still returned and
        // run.
        if (!withBlame.blame.empty()) ways.push_back({"blame", withBlame});
        else ADD_FAILURE() << "blame (rcs-blame) is not installed";
        return ways;
    }
    testdriver::TempDrives drives_;
    // Members are initialised in the order they are declared, so drives_ must stay before
    // directory_, and directory_ before file_.
    const std::string directory_ = drives_.root();
    const std::string file_ = directory_ + "/a.c,v";
};

TEST_F(Annotator, EachLineHasTheRevisionThatLastChangedItWithOrWithoutBlame) {
    struct Case {
        const char* revision;  // "" for none
        std::string report;
    } cases[] = {
        {"",
         "1.2  bob  2020-01-02  zero\n"
         "1.1  ann  2020-01-01  one\n"
         "1.2  bob  2020-01-02  TWO\n"
         "1.1  ann  2020-01-01  four\n"
         "1.3  ann  2020-01-03  five\n"},
        {"-r1.1",
         "1.1  ann  2020-01-01  one\n1.1  ann  2020-01-01  two\n1.1  ann  2020-01-01  three\n"
         "1.1  ann  2020-01-01  four\n"},
        {"-r1.9",  // GNU RCS gives the trunk's latest up to it
         "1.2  bob  2020-01-02  zero\n1.1  ann  2020-01-01  one\n1.2  bob  2020-01-02  TWO\n"
         "1.1  ann  2020-01-01  four\n1.3  ann  2020-01-03  five\n"},
        {"-r1.2.1.2",
         "1.2      bob       2020-01-02  zero\n"
         "1.2.1.2  cyrillus  2020-01-05  <long line>\n"
         "1.1      ann       2020-01-01  one\n"
         "1.2      bob       2020-01-02  TWO\n"
         "1.2.1.1  cyrillus  2020-01-04  three\r\n"
         "1.1      ann       2020-01-01  four\n"},
    };
    // The first ci keeps the lock with -l so that the second may follow. It also leaves an
    // expanded keyword in k.c, which the second printf overwrites with the bare one, so only the
    // second line differs between the revisions.
    ShellIn(directory_, "printf '$Id$\\none\\n' > k.c && ci -q -t-k -l -mm -wann -d'2020-02-01 10:00:00Z' k.c k.c,v && "
                        "printf '$Id$\\ntwo\\n' > k.c && ci -q -mm -wbob -d'2020-02-02 10:00:00Z' k.c k.c,v");
    for (const auto& [way, tools] : Ways()) {
        SCOPED_TRACE(way);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.revision);
            std::vector<std::string> args;
            // An empty revision must add no argument at all, since an empty string would still be
            // passed on as one.
            if (*c.revision) args.push_back(c.revision);
            args.push_back(file_);
            std::string report;
            EXPECT_EQ(Annotate(tools, args, &report), 0);
            EXPECT_EQ(Shown(report), c.report);
        }
        // Keywords keep their names, and no revision changes them.
        std::string report;
        EXPECT_EQ(Annotate(tools, {directory_ + "/k.c,v"}, &report), 0);
        EXPECT_EQ(report, "1.1  ann  2020-02-01  $Id$\n1.2  bob  2020-02-02  two\n");
        // Without a suffix rule the tools' own is used.
        std::FILE* out = std::tmpfile();
        EXPECT_EQ(RunAnnotate({file_}, tools, out, stderr), 0);
        EXPECT_EQ(Contents(out), cases[0].report);
        std::fclose(out);
    }
}

TEST_F(Annotator, BinaryRevisionsMissingRevisionsAndMissingToolsAreSaid) {
    // b.c is binary by its content, a NUL byte; k.c holds plain text and is binary only because
    // rcs -kb marks it so.
    ShellIn(directory_, "printf 'a\\000b\\n' > b.c && ci -q -t-b b.c b.c,v && printf 'x\\n' > k.c && "
                        "ci -q -t-k k.c k.c,v && rcs -q -kb k.c,v");
    for (const auto& [way, tools] : Ways()) {
        SCOPED_TRACE(way);
        std::string report, said;
        EXPECT_EQ(Annotate(tools, {directory_ + "/b.c,v"}, &report, &said), AnnotateBinaryExit);
        EXPECT_EQ(report, "");
        EXPECT_NE(said.find("annotate: "), std::string::npos) << said;
        EXPECT_EQ(Annotate(tools, {directory_ + "/k.c,v"}, &report), AnnotateBinaryExit);
        // Unlike 1.9 in the test above, which falls back to 1.3, 2.1 is an error with nothing in
        // the report.
        EXPECT_EQ(Annotate(tools, {"-r2.1", file_}, &report, &said), 1);
        EXPECT_EQ(report, "");
        EXPECT_NE(said.find("annotate: "), std::string::npos) << said;
        EXPECT_EQ(Annotate(tools, {directory_ + "/none.c,v"}, &report, &said), 1);
        EXPECT_NE(said.find("none.c,v"), std::string::npos) << said;
    }
    std::string report;
    EXPECT_EQ(Annotate(AnnotateTools{}, {file_}, &report), AnnotateToolsMissingExit);
    AnnotateTools rlogOnly;
    // Finding rlog is not enough: it tells of revisions, but the lines must come from another
    // tool.
    rlogOnly.rlog = FindAnnotateTools().rlog;
    EXPECT_EQ(Annotate(rlogOnly, {file_}, &report), AnnotateToolsMissingExit);
    // An unknown option has an exit code of its own, 2, apart from the 1 for a missing revision or
    // file.
    EXPECT_EQ(Annotate(FindAnnotateTools(), {"-q", file_}, &report), 2);
}

}  // namespace
