// The revision list read from RCS files as GNU RCS writes them and in the
// classic layout, and damaged ones refused whole.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "runner/revision_list.h"

namespace {

// Tests the revision list on a file that ci writes during the test and on a fixed text in the
// classic layout. GnuRcsFile builds its file in a temporary directory, reads it back through
// ReadAll and removes the directory, so only the bytes reach RevisionListFromBytes. The classic
// text also serves as the sound original that the damage test cuts at each position and edits in
// its middle. A refusal must give a problem and leave the caller's list as it was.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An RCS file made by GNU RCS: three trunk revisions, a branch, names, and
// logs with several lines and an "@".
std::string GnuRcsFile() {
    // mkdtemp writes the chosen name over the X's, so this must be an array that can be changed,
    // not a pointer to a literal.
    char pattern[] = "/tmp/revision-list-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    // Each std::system call starts a shell of its own, so the change of directory has to go in
    // front of every command.
    const std::string run = "cd '" + dir + "' && ";
    auto ci = [&](const std::string& text, const std::string& options, const std::string& log) {
        std::ofstream(dir + "/a.c", std::ios::binary) << text;
        // The log stands between single quotes for the shell, so a text passed here must not
        // contain one. Input from /dev/null keeps ci from waiting for a terminal.
        const std::string command = run + "ci -q -l " + options + " -m'" + log + "' -t-desc a.c </dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    };
    ci("one\n", "-d'2020-01-01 10:00:00'", "first@line\nsecond line");
    ci("two\n", "-d'2020-02-01 10:00:00' -nrel1 -sRel", "two");
    ci("three\n", "-d'2020-03-01 10:00:00' -nrel2", "\nafter a line break");
    // Naming the new branch 1.2.1 makes ci number the revision 1.2.1.1. Its date is the latest, so
    // it is expected ahead of 1.3, the head of the trunk.
    ci("branch\n", "-r1.2.1 -d'2020-04-01 10:00:00' -nside", "on a branch");
    const std::string text = ReadAll(dir + "/a.c,v");
    std::filesystem::remove_all(dir);
    return text;
}

// The classic layout: keywords padded to nine characters, two-digit years,
// fields on one line, no trailing newer phrases.
const char* ClassicFile =
    "head     1.2;\n"
    "access   ;\n"
    "symbols  beta:1.2 alpha:1.1;\n"
    "locks    ann:1.2; strict;\n"
    "comment  @ * @;\n"
    "\n"
    "1.2\n"
    "date     93.05.01.12.00.00;  author ann;  state Exp;\n"
    "branches ;\n"
    "next     1.1;\n"
    "\n"
    "1.1\n"
    "date     91.01.02.03.04.05;  author bob;  state Rel;\n"
    "branches ;\n"
    "next     ;\n"
    "\n"
    "desc\n"
    "@the @@ file\n"
    "@\n"
    "\n"
    "1.2\n"
    "log\n"
    "@Second.\r\n"
    "@\n"
    "text\n"
    "@b\n"
    "@\n"
    "\n"
    "1.1\n"
    "log\n"
    "@First.\n"
    "@\n"
    "text\n"
    "@d1 1\n"
    "a1 1\n"
    "a\n"
    "@\n";

TEST(RevisionList, GnuRcsFileNewestFirstWithNamesAndFirstLogLines) {
    std::vector<RcsRevisionEntry> revisions;
    std::string problem;
    ASSERT_TRUE(RevisionListFromBytes(GnuRcsFile(), &revisions, &problem)) << problem;
    ASSERT_EQ(revisions.size(), 4u);
    const struct {
        const char* revision;
        const char* date;
        const char* state;
        std::vector<std::string> names;
        const char* log;
    } expected[] = {
        {"1.2.1.1", "2020/04/01 10:00:00", "Exp", {"side"}, "on a branch"},
        {"1.3", "2020/03/01 10:00:00", "Exp", {"rel2"}, "after a line break"},  // ci drops leading blank lines
        {"1.2", "2020/02/01 10:00:00", "Rel", {"rel1"}, "two"},
        {"1.1", "2020/01/01 10:00:00", "Exp", {}, "first@line"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].revision);
        EXPECT_EQ(revisions[i].revision, expected[i].revision);
        // Only the day is compared, as in "2020/04/01"; the classic file's test checks the time as
        // well.
        EXPECT_EQ(revisions[i].date.substr(0, 10), std::string(expected[i].date).substr(0, 10));
        EXPECT_EQ(revisions[i].state, expected[i].state);
        EXPECT_EQ(revisions[i].names, expected[i].names);
        EXPECT_EQ(revisions[i].logLine, expected[i].log);
        // The author is whoever runs the test, so no fixed name can be expected.
        EXPECT_FALSE(revisions[i].author.empty());
    }
}

TEST(RevisionList, ClassicLayoutReadsAlike) {
    std::vector<RcsRevisionEntry> revisions;
    std::string problem;
    ASSERT_TRUE(RevisionListFromBytes(ClassicFile, &revisions, &problem)) << problem;
    ASSERT_EQ(revisions.size(), 2u);
    EXPECT_EQ(revisions[0].revision, "1.2");
    EXPECT_EQ(revisions[0].date, "1993/05/01 12:00:00");
    EXPECT_EQ(revisions[0].author, "ann");
    EXPECT_EQ(revisions[0].names, std::vector<std::string>{"beta"});
    // The log line ends in "\r\n" in the file; neither character may stay in the entry.
    EXPECT_EQ(revisions[0].logLine, "Second.");
    EXPECT_EQ(revisions[1].revision, "1.1");
    EXPECT_EQ(revisions[1].date, "1991/01/02 03:04:05");
    EXPECT_EQ(revisions[1].state, "Rel");
    EXPECT_EQ(revisions[1].logLine, "First.");
}

// A file cut anywhere is refused with a reason or, cut only after its last
// string, read whole; nothing else. Damage in the middle is refused too.
TEST(RevisionList, DamagedFilesAreRefusedWhole) {
    const std::string whole = ClassicFile;
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        // The list starts with one empty entry, so a refusal that cleared it or added to it would
        // show in its size.
        std::vector<RcsRevisionEntry> revisions{RcsRevisionEntry{}};
        std::string problem;
        const bool read = RevisionListFromBytes(whole.substr(0, cut), &revisions, &problem);
        // True for just one cut, size - 1, which loses only the final newline; size - 2 also loses
        // the @ that closes the last string.
        const bool onlyBlanksCut = whole.find_first_not_of(" \n", cut) == std::string::npos;
        EXPECT_EQ(read, onlyBlanksCut) << "cut at " << cut;
        if (!read) {
            EXPECT_FALSE(problem.empty());
            EXPECT_EQ(revisions.size(), 1u) << "nothing is given for a damaged file";
        }
    }
    const struct {
        const char* what;
        // Leaving out the @ after "First." lets that string run on to the @ that opens the delta
        // text, so what follows no longer parses.
        std::string from, to;
    } damages[] = {
        {"a date that is no date", "93.05.01.12.00.00", "yesterday"},
        {"a text for no revision", "\n1.1\nlog", "\n1.7\nlog"},
        {"a revision given twice", "1.1\ndate", "1.2\ndate"},
        {"a string left open", "@First.\n@", "@First.\n"},
        {"a control character in a word", "author bob", "author b\x01ob"},
        {"no RCS file", "head     1.2;", "PK\x03\x04"},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::string bytes = whole;
        // Each from text must occur in ClassicFile, since replace throws when find returns npos;
        // only its first occurrence is changed.
        bytes.replace(bytes.find(damage.from), damage.from.size(), damage.to);
        std::vector<RcsRevisionEntry> revisions;
        std::string problem;
        EXPECT_FALSE(RevisionListFromBytes(bytes, &revisions, &problem));
        EXPECT_FALSE(problem.empty());
    }
}

// An empty head is valid, so success with an empty list has to stay distinct from a refusal.
TEST(RevisionList, AFileWithoutRevisionsListsNone) {
    std::vector<RcsRevisionEntry> revisions;
    std::string problem;
    EXPECT_TRUE(RevisionListFromBytes("head\t;\naccess;\nsymbols;\nlocks; strict;\nexpand\t@b@;\n\n\ndesc\n@@\n",
                                      &revisions, &problem))
        << problem;
    EXPECT_TRUE(revisions.empty());
}

}  // namespace
