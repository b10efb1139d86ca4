// Export to Git through its dialog, with the real runner, GNU RCS,
// cvs-fast-export and git, on histories made by GNU RCS itself; the
// repository is read back with git.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "operations/export_git.h"
#include "platform/kernel.h"
#include "settings/author_maps.h"
#include "services/dialog_services.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/hostile_world.h"

namespace fs = std::filesystem;
using namespace ExportGitControls;

namespace {

// The arguments are pasted into a shell command, so callers quote formats that hold spaces or
// angle brackets. With the global configuration pointed at /dev/null, the settings of whoever runs
// the tests cannot change the output compared here.
std::string Git(const std::string& repository, const std::string& arguments) {
    return ShellIn(repository, "GIT_CONFIG_GLOBAL=/dev/null git " + arguments);
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison with the expected text and not as an exception.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the missing parent directories first, so a test can put a file at a new path in one call.
// A file that is already there is replaced.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every byte value, line ends of both kinds and a keyword among them.
std::string BinaryBytes() {
    // 264 bytes in all: the values 0 to 255, then eight more. Appending to a std::string keeps the
    // NUL at the front. A keyword expansion or a line-end conversion anywhere on the way would
    // change the tail.
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes + "\r\n$Id$\n\r";
}

// Checked in without -kb, unlike logo.bin, so this text shows that CR LF and an unexpanded $Id$
// also survive for an ordinary text file.
const std::string CrLfText = "one\r\ntwo\r\n$Id$\r\n";

// A history made by GNU RCS in a scratch directory: two authors, a tag on
// every file, a named branch on two of them, a binary file and one with
// CR LF line ends. The RCS files are then put in the project's RCS
// directory under its layout's names.
void MakeHistory(HostileWorld& w, const std::string& project = "main") {
    const std::string scratch = w.drives.root() + "/scratch-" + project;
    fs::create_directories(scratch);
    // Checks in one revision. With -q a successful ci prints nothing, so any output at all counts
    // as a failure; -f makes ci accept a text even if it equals the one before.
    auto revision = [&](const std::string& file, const std::string& text, const std::string& options) {
        Write(scratch + "/" + file, text);
        const std::string said = ShellIn(scratch, "ci -q -f " + options + " " + file + " " + file + ",v");
        ASSERT_EQ(said, "") << file << " " << options;
    };
    // GNU RCS takes a further revision only from the holder of the lock on the one before it, so
    // each later check-in is preceded by this. Without a revision number the lock goes to the
    // newest revision of the trunk.
    auto lock = [&](const std::string& file, const std::string& rev = "") {
        ASSERT_EQ(ShellIn(scratch, "rcs -q -l" + rev + " " + file + ",v"), "");
    };
    // The first check-ins lie 50 seconds apart at most and share author and message, so they
    // become one commit. It carries the latest time, that of logo.bin at 10:00:50, which is
    // 1577872850 in the log the layout test expects.
    revision("main.c", "main 1\n", "-t-main -wann -d'2020-01-01 10:00:00Z' -mfirst");
    revision("util.c", "util 1\n", "-t-util -wann -d'2020-01-01 10:00:30Z' -mfirst");
    Write(scratch + "/logo.bin", BinaryBytes());
    // The RCS file is created empty first so that binary mode is already set when the first
    // revision goes in. That check-in needs no lock, as there is no earlier revision.
    ASSERT_EQ(ShellIn(scratch, "rcs -q -i -kb -t-logo logo.bin,v"), "");
    revision("logo.bin", BinaryBytes(), "-wann -d'2020-01-01 10:00:50Z' -mfirst");
    lock("main.c");
    revision("main.c", "main 2\n", "-wbob -d'2020-01-02 10:00:00Z' -msecond -nREL1");
    lock("util.c");
    revision("util.c", "util 2\n", "-wbob -d'2020-01-02 10:00:10Z' -msecond -nREL1");
    // logo.bin has no second revision, so REL1 is put on 1.1 here, while on main.c and util.c it
    // names 1.2.
    ASSERT_EQ(ShellIn(scratch, "rcs -q -nREL1:1.1 logo.bin,v"), "");
    lock("main.c", "1.2");
    // 1.2.1 is a branch number, so ci starts that branch at 1.2 and numbers the new revision
    // 1.2.1.1. The trunk stays at 1.2 until main.c is locked there again for the third check-in.
    revision("main.c", "main fix\n", "-r1.2.1 -wann -d'2020-01-03 10:00:00Z' -mfix");
    lock("util.c", "1.2");
    revision("util.c", "util fix\n", "-r1.2.1 -wann -d'2020-01-03 10:00:05Z' -mfix");
    // FIX names the branch number 1.2.1 and not a single revision, which is why the export is
    // expected to make a branch of it and not a tag.
    for (const char* file : {"main.c", "util.c"}) ASSERT_EQ(ShellIn(scratch, std::string("rcs -q -nFIX:1.2.1 ") + file + ",v"), "");
    lock("main.c", "1.2");
    // The trunk goes on in main.c alone, so util.c stays at "util 2" on main. With this and
    // crlf.txt the history has 9 revisions: 4 of main.c, 3 of util.c and one each of logo.bin and
    // crlf.txt.
    revision("main.c", "main 3\n", "-wann -d'2020-01-04 10:00:00Z' -mthird");
    revision("crlf.txt", CrLfText, "-t-crlf -wbob -d'2020-01-05 10:00:00Z' '-mline ends'");
    for (const char* file : {"main.c", "util.c", "logo.bin", "crlf.txt"}) {
        const std::string rcsEntry = w.host(w.rcsEntry(file, project.c_str()));
        fs::copy_file(scratch + "/" + file + ",v", rcsEntry);
        // Working files as a check-out leaves them, no newer than their RCS files.
        ASSERT_EQ(ShellIn(scratch, std::string("co -q -p -ko ") + file + ",v > '" + w.host(w.workEntry(file, project.c_str())) + "'"), "");
        // The working file was written after the RCS file was copied, so its own time would make
        // it look edited since its check-in. Equal times do not count as newer. This has to follow
        // the write, which sets the time afresh.
        fs::last_write_time(w.host(w.workEntry(file, project.c_str())), fs::last_write_time(rcsEntry));
    }
    // The files were put in place through the host's file system, so cached directory listings are
    // dropped before the dialog looks at the project.
    DosFlushDirectoryCache();
}

// Everything below the directory as lstat sees it, the directories' own
// times included: what an export must leave exactly as it was.
struct ProjectState {
    TreeSnapshot entries;
    // Maps a directory's path to its modification time. Making and removing a file changes that
    // time even when the listing ends up the same, so a temporary file that came and went is
    // noticed too.
    std::map<std::string, std::timespec> directoryTimes;
};

// Take this after the last change a test makes to the project, or the test's own edits count as
// changes made by the export. The iterator does not visit the starting directory itself, so that
// one is added at the end.
ProjectState StateOf(const std::string& directory) {
    ProjectState state;
    state.entries = SnapshotTree(directory);
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        struct stat st;
        if (entry.is_directory() && lstat(entry.path().c_str(), &st) == 0)
            state.directoryTimes[entry.path().string()] = st.st_mtim;
    }
    struct stat st;
    lstat(directory.c_str(), &st);
    state.directoryTimes[directory] = st.st_mtim;
    return state;
}

// The loop walks the directories known before, so it finds lost or touched ones; the comparison of
// sizes finds added ones. The times are compared to the nanosecond, field by field, as timespec
// has no equality operator.
void ExpectUnchanged(const ProjectState& before, const std::string& directory) {
    const ProjectState after = StateOf(directory);
    EXPECT_EQ(ChangedEntries(before.entries, after.entries, {}), std::vector<std::string>{});
    EXPECT_EQ(before.directoryTimes.size(), after.directoryTimes.size());
    for (const auto& [path, time] : before.directoryTimes) {
        auto now = after.directoryTimes.find(path);
        ASSERT_NE(now, after.directoryTimes.end()) << path;
        EXPECT_TRUE(now->second.tv_sec == time.tv_sec && now->second.tv_nsec == time.tv_nsec) << path;
    }
}

// Returns the dialog's result, 1 after a finished export. The handler works the open dialog; since
// a refused or stopped export leaves it open, such handlers end with IDCANCEL.
int OpenExport(Ui& ui, std::function<void(Dialog&)> handler) {
    return OpenOperation(ui, "ExportGit", EXPORTGITDLGPROC, std::move(handler));
}

// Browses from the working directory's parent to C:\exports and names the
// new directory.
void ChooseTarget(Dialog& d, const std::string& name) {
    // C:\exports must exist before the dialog is opened. The name field already holds a proposal
    // such as main-git, so it is cleared first; with an empty name the target is the browsed
    // directory itself.
    d.doubleClick(BrowseList, "[..]");
    d.doubleClick(BrowseList, "[exports]");
    d.clear(NameEdit);
    if (!name.empty()) d.type(NameEdit, name);
}

const std::string AnnsLine = "ann = Ann Smith <ann@example.org>";

struct LayoutCase {
    const char* label;
    Layout layout;
    bool intoEmptyDirectory;  // the target is there already, empty
};

class ExportGitLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(ExportGitLayouts, TheWholeHistoryArrivesVerifiedAndTheProjectIsUntouched) {
    const LayoutCase c = GetParam();
    HostileWorld w(c.layout);
    MakeHistory(w);
    const std::string exports = w.drives.home() + "/exports";
    // Creates C:\exports in either case, and the target below it only for the layout that exports
    // into an existing empty directory.
    fs::create_directories(exports + (c.intoEmptyDirectory ? "/main-git" : ""));
    const std::string repository = exports + "/main-git";
    const ProjectState before = StateOf(w.host("home/main"));

    Capture capture(w);
    Ui ui;
    const int result = OpenExport(ui, [&](Dialog& d) {
        EXPECT_EQ(d.text(AuthorsEdit), "ann = \r\nbob = \r\n") << "the logins of the RCS files";
        EXPECT_FALSE(d.checked(UncommittedBox));
        // Two ways to the same target: a typed name for a directory still to be made, or no name
        // and a step into the one that exists. The target text must come out the same.
        ChooseTarget(d, c.intoEmptyDirectory ? "" : "main-git");
        if (c.intoEmptyDirectory) d.doubleClick(BrowseList, "[main-git]");
        EXPECT_EQ(d.text(TargetText), "c:\\exports\\main-git");
        d.clear(AuthorsEdit);
        d.type(AuthorsEdit, AnnsLine + "\r\nbob = \r\n");
        // Messages are scripted before the click that raises them, because the click does not
        // return until they are answered. Part of the text is enough, as other tests here show.
        ui.onMessage("The project main is exported to c:\\exports\\main-git.\nVerified 4 files, 9 revisions: all equal.");
        d.click(IDOK);
    });
    const Seen seen = capture.finish();
    EXPECT_EQ(result, 1) << seen.console;
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_NE(seen.console.find("The author map has no name for bob: its commits are kept as bob <bob>."),
              std::string::npos)
        << seen.console;
    EXPECT_NE(seen.console.find("The branch master-UNNAMED-BRANCH is named FIX"), std::string::npos) << seen.console;
    // The programs come from the log of what was started during the capture, so this covers
    // helpers started by other programs as well as those the runner starts itself.
    for (const ProgramRun& run : seen.programs) EXPECT_FALSE(RanAShell(run)) << run.program;

    // The history, as git tells it.
    EXPECT_EQ(Git(repository, "log --format='%an <%ae>|%ad|%s' --date=unix main"),
              "bob <bob>|1578218400|line ends\n"
              "Ann Smith <ann@example.org>|1578132000|third\n"
              "bob <bob>|1577959210|second\n"
              "Ann Smith <ann@example.org>|1577872850|first\n");
    // The full list of refs, so a leftover master or a branch under its provisional name would
    // fail here.
    EXPECT_EQ(Git(repository, "for-each-ref --format='%(refname)'"),
              "refs/heads/FIX\nrefs/heads/main\nrefs/tags/REL1\n");
    EXPECT_EQ(Git(repository, "symbolic-ref HEAD"), "refs/heads/main\n");
    EXPECT_EQ(Git(repository, "show REL1:main.c"), "main 2\n");
    EXPECT_EQ(Git(repository, "show FIX:main.c"), "main fix\n");
    EXPECT_EQ(Git(repository, "show FIX:util.c"), "util fix\n");
    EXPECT_EQ(Git(repository, "show main:logo.bin"), BinaryBytes());
    EXPECT_EQ(Git(repository, "show main:crlf.txt"), CrLfText);
    EXPECT_EQ(Git(repository, "ls-tree --name-only main"), "crlf.txt\nlogo.bin\nmain.c\nutil.c\n")
        << "nothing that no RCS file holds (no .gitignore of CVS's)";
    EXPECT_EQ(Bytes(repository + "/main.c"), "main 3\n") << "the trunk's tip is checked out";
    // Empty output means that index and checked-out files agree with the commit and that no stray
    // file lies in the repository's directory.
    EXPECT_EQ(Git(repository, "status --porcelain"), "");

    // Nothing of the project changed, nothing is left beside the target,
    // and the map is kept for the next export.
    ExpectUnchanged(before, w.host("home/main"));
    // The iterator also returns names that start with a dot, so a hidden work directory left next
    // to the target would be found.
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(exports)) beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"main-git"});
    EXPECT_TRUE(fs::is_empty(w.drives.root() + "/tmp")) << "the runners' private directories are gone";
    // The dialog's CR LF line ends are stored as plain LF, and the entry for bob is kept although
    // it has no name yet.
    EXPECT_EQ(LoadAuthorMap("main"), AnnsLine + "\nbob = \n");
}

// The label becomes part of the test's name, so it may hold only letters and digits. The suffixed
// layout also covers the empty target directory.
INSTANTIATE_TEST_SUITE_P(Layouts, ExportGitLayouts,
                         testing::Values(LayoutCase{"BareNames", Layout::Bare, false},
                                         LayoutCase{"SuffixedNames", Layout::Suffixed, true},
                                         LayoutCase{"BesideTheWorkingFiles", Layout::Beside, false}),
                         [](const testing::TestParamInfo<LayoutCase>& instance) { return instance.param.label; });

TEST(ExportGit, ATargetThatCannotTakeARepositoryIsRefusedBeforeAnythingRuns) {
    HostileWorld w(Layout::Suffixed);
    MakeHistory(w);
    const std::string exports = w.drives.home() + "/exports";
    Write(exports + "/a-file", "mine\n");
    Write(exports + "/full/x", "mine\n");
    struct Case {
        const char* name;  // of the new directory in C:\exports ("" the directory itself)
        std::string message;
    };
    // The files written above make these cases: a-file is a plain file, full holds x, and
    // C:\exports itself is not empty because it holds both.
    const Case cases[] = {
        {"a-file", "c:\\exports\\a-file is a file. The repository needs a new directory, or an empty one."},
        {"full", "c:\\exports\\full is not empty. The repository needs a new directory, or an empty one."},
        {"", "c:\\exports is not empty."},
        {"sub\\dir", "The new directory's name must be the name of one directory"},
    };
    // Taken over the whole scratch drive and not just the project, so a repository or work
    // directory begun anywhere in it by a refused export is noticed.
    const TreeSnapshot before = SnapshotTree(w.drives.root());
    for (const Case& c : cases) {
        Ui ui;
        OpenExport(ui, [&](Dialog& d) {
            ChooseTarget(d, c.name);
            ui.onMessage(c.message);
            d.click(IDOK);
            EXPECT_TRUE(d.isOpen());
            d.click(IDCANCEL);
        });
        EXPECT_TRUE(ui.scriptDone()) << c.name;
    }
    // Inside the project: the working directory itself, browsed into.
    Ui ui;
    OpenExport(ui, [&](Dialog& d) {
        d.doubleClick(BrowseList, "[work]");
        // No name is typed here, so the proposed main-git is joined to the browsed directory and
        // the target falls inside the working directory.
        EXPECT_EQ(d.text(TargetText), "c:\\main\\work\\main-git");
        ui.onMessage("The repository cannot lie in the project's working or RCS directory");
        d.click(IDOK);
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(ChangedEntries(before, SnapshotTree(w.drives.root()), {Capture::OwnDirectory}),
              std::vector<std::string>{});
}

TEST(ExportGit, AMalformedAuthorMapLineIsNamed) {
    HostileWorld w(Layout::Suffixed);
    MakeHistory(w);
    fs::create_directories(w.drives.home() + "/exports");
    // One fault each: no address in angle brackets, no equals sign, and a login given twice.
    for (const char* map : {"ann = Ann Smith\r\n", "ann Ann <a@b>\r\n", "bob = \r\nann = A <a>\r\nann = B <b>\r\n"}) {
        Ui ui;
        OpenExport(ui, [&](Dialog& d) {
            ChooseTarget(d, "main-git");
            d.clear(AuthorsEdit);
            d.type(AuthorsEdit, std::string("# the team\r\n") + map);
            ui.onMessage(std::string("Line ") + (map[0] == 'b' ? "4" : "2") + " of the author map is not");
            d.click(IDOK);
            d.click(IDCANCEL);
        });
        EXPECT_TRUE(ui.scriptDone()) << map;
    }
    EXPECT_FALSE(fs::exists(w.drives.home() + "/exports/main-git"));
}

TEST(ExportGit, ADamagedRcsFileIsNamedAndLeftOutOnlyWhenTheUserAgrees) {
    HostileWorld w(Layout::Suffixed);
    MakeHistory(w);
    fs::create_directories(w.drives.home() + "/exports");
    // Cut short in its revisions, and one that has none at all.
    const std::string whole = Bytes(w.host(w.rcsEntry("main.c")));
    // Half of a sound RCS file starts well and breaks off, so the fault is found only while
    // reading, and the message can give a line number.
    Write(w.host(w.rcsEntry("cut.c")), whole.substr(0, whole.size() / 2));
    // rcs -i without a check-in leaves a valid RCS file with no revisions. It is not damaged, so
    // it is reported on the console but is not part of the question to the user.
    ASSERT_EQ(ShellIn(w.host("home/main/rcs"), "rcs -q -i -t-nothing empty.c,v"), "");
    DosFlushDirectoryCache();
    const ProjectState before = StateOf(w.host("home/main"));

    // No: nothing is exported.
    {
        Capture capture(w);
        Ui ui;
        OpenExport(ui, [&](Dialog& d) {
            ChooseTarget(d, "main-git");
            ui.onMessage("This RCS file cannot be exported:\ncut.c: line ", IDNO);
            d.click(IDOK);
            EXPECT_TRUE(d.isOpen());
            d.click(IDCANCEL);
        });
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_NE(capture.finish().console.find("These RCS files cannot be exported:\n  cut.c: line "),
                  std::string::npos);
        EXPECT_TRUE(fs::is_empty(w.drives.home() + "/exports"));
    }
    // Yes: the others are, and the console says what was left out.
    Capture capture(w);
    Ui ui;
    OpenExport(ui, [&](Dialog& d) {
        ChooseTarget(d, "main-git");
        ui.onMessage("cut.c: line ", IDYES);
        // The four good files and empty.c make 5; empty.c adds no revision, so the count stays at
        // 9. cut.c is in neither number, and empty.c does not appear in the tree below.
        ui.onMessage("Verified 5 files, 9 revisions: all equal.");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    const std::string console = capture.finish().console;
    EXPECT_NE(console.find("Left out, as agreed: cut.c: line "), std::string::npos) << console;
    EXPECT_NE(console.find("empty.c has no revisions"), std::string::npos) << console;
    EXPECT_EQ(Git(w.drives.home() + "/exports/main-git", "ls-tree --name-only main"),
              "crlf.txt\nlogo.bin\nmain.c\nutil.c\n");
    ExpectUnchanged(before, w.host("home/main"));
}

TEST(ExportGit, WorkingFilesNewerThanTheirRcsFilesBecomeALastCommitOnlyWhenAsked) {
    HostileWorld w(Layout::Bare);
    MakeHistory(w);
    fs::create_directories(w.drives.home() + "/exports");
    const char* login = std::getenv("LOGNAME");
    // The value is copied before setenv, which may invalidate the pointer from getenv. The pointer
    // is still used at the end to tell an unset variable from an empty one.
    const std::string savedLogin = login ? login : "";
    setenv("LOGNAME", "tester", 1);
    const std::string edited = "main 3\r\nedited, not checked in\r\n";
    Write(w.host(w.workEntry("main.c")), edited);
    // A full hour ahead, so the result does not depend on how fast the test runs or how fine the
    // file system's clock is.
    fs::last_write_time(w.host(w.workEntry("main.c")), fs::last_write_time(w.host(w.rcsEntry("main.c"))) + std::chrono::hours(1));
    // A working file that is a link: its target's bytes are what ci would read.
    const std::string linked = "edited\r\nthrough a link\r\n";
    Write(w.outside() + "/crlf.txt", linked);
    fs::remove(w.host(w.workEntry("crlf.txt")));
    fs::create_symlink(w.outside() + "/crlf.txt", w.host(w.workEntry("crlf.txt")));
    // The time is set on the link's target, whose age is what makes the linked file count as
    // edited.
    fs::last_write_time(w.outside() + "/crlf.txt", fs::last_write_time(w.host(w.rcsEntry("crlf.txt"))) + std::chrono::hours(1));
    DosFlushDirectoryCache();
    const ProjectState before = StateOf(w.host("home/main"));
    // Both exports run on the same project state, so the checkbox alone explains the difference.
    // util.c, not newer than its RCS file, must stay at "util 2" in both.
    for (bool include : {false, true}) {
        const std::string name = include ? "with" : "without";
        Ui ui;
        OpenExport(ui, [&](Dialog& d) {
            ChooseTarget(d, name);
            d.clear(AuthorsEdit);
            d.type(AuthorsEdit, AnnsLine + "\r\ntester = Tess Ter <tester@example.org>\r\n");
            if (include) d.click(UncommittedBox);
            ui.onMessage("is exported to");
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.scriptDone());
        const std::string repository = w.drives.home() + "/exports/" + name;
        EXPECT_EQ(Git(repository, "log -1 --format='%an <%ae>|%s' main"),
                  include ? "Tess Ter <tester@example.org>|Working files not yet checked in to RCS\n"
                          : "bob <bob>|line ends\n");
        EXPECT_EQ(Git(repository, "show main:main.c"), include ? edited : "main 3\n");
        EXPECT_EQ(Git(repository, "show main:crlf.txt"), include ? linked : CrLfText);
        EXPECT_EQ(Git(repository, "show main:util.c"), "util 2\n") << "only the newer file";
    }
    ExpectUnchanged(before, w.host("home/main"));
    if (login) setenv("LOGNAME", savedLogin.c_str(), 1);
    else unsetenv("LOGNAME");
}

TEST(ExportGit, AMissingProgramIsNamedWithItsPackage) {
    HostileWorld w(Layout::Suffixed);
    // A PATH with git and GNU RCS only.
    const std::string bin = w.drives.root() + "/bin";
    fs::create_directories(bin);
    // PATH will name just this directory, so the programs linked here are found and
    // cvs-fast-export is not, even where it is installed.
    for (const char* tool : {"git", "ci", "co", "rcs", "rlog"}) fs::create_symlink("/usr/bin/" + std::string(tool), bin + "/" + tool);
    const std::string path = std::getenv("PATH");
    setenv("PATH", bin.c_str(), 1);
    Ui ui;
    ui.onMessage("Export to Git needs the program cvs-fast-export, which is not installed. Install the Debian "
                 "package cvs-fast-export, then try again.");
    // Started without a handler: the message comes as the dialog starts, and it ends with 0 before
    // there is anything to operate. PATH is put back before the remaining check.
    EXPECT_EQ(ModalDialog(GetAppInstance(), "ExportGit", 0, EXPORTGITDLGPROC), 0);
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(ui.scriptDone());
}

}  // namespace

namespace {

// Names of every kind, each an RCS file of one revision whose text is its
// name: carried into Git exactly, or, where the conversion's stream cannot
// carry one, named and left out only when the user agrees. No name is ever
// read by a shell.
class ExportGitHostileNames : public testing::TestWithParam<Layout> {};

TEST_P(ExportGitHostileNames, EachNameArrivesExactlyOrIsNamedAndLeftOutWhenAgreed) {
    const Layout layout = GetParam();
    HostileWorld w(layout);
    fs::create_directories(w.drives.home() + "/exports");
    // Together with the layout's suffix the name is 255 bytes long, the usual limit for one file
    // name. With ",v" that is 251 letters plus ".c", 253 bytes, and 2 for the suffix.
    const std::string longest = std::string(253 - RcsSuffixOf(layout).size(), 'l') + ".c";
    const std::vector<std::string> carried = {
        " it's $home;touch shell-ran&`touch shell-ran`$(touch shell-ran) %s%n.c ",
        "say \"hi\" |more <in >out *?.c", "a\\b.c", "-l.c", "caf\xe9.c", "Twin.c", "twin.c", "[sub]"};
    // A double quote is refused at the start of a name; the one inside a name in the list above is
    // carried.
    std::vector<std::string> refused = {"new\nline.c", "\"quoted\".c"};
    std::vector<std::string> names = carried;
    names.insert(names.end(), refused.begin(), refused.end());
    // A 255-byte working name has no room for the ",v" of its link.
    (layout == Layout::Bare ? refused : names).push_back(longest);
    // names took its copy of refused before the longest name joined that list, so the bare layout
    // has to add it here. In the other layouts the statement above has already put it into names.
    if (layout == Layout::Bare) names.push_back(longest);
    const std::string scratch = w.drives.root() + "/scratch";
    fs::create_directories(scratch);
    for (const std::string& name : names) {
        // Each check-in uses the fixed name x.c, and the RCS file gets its real name by a rename
        // without a shell. So the test's own commands cannot run anything a name contains, and the
        // stored text tells which file it is.
        std::ofstream(scratch + "/x.c", std::ios::binary) << name;
        ASSERT_EQ(ShellIn(scratch, "ci -q -t-x -wann -mone x.c x.c,v"), "");
        fs::rename(scratch + "/x.c,v", w.host(w.rcsEntry(name)));
    }
    DosFlushDirectoryCache();
    const ProjectState before = StateOf(w.host("home/main"));

    Capture capture(w);
    Ui ui;
    OpenExport(ui, [&](Dialog& d) {
        ChooseTarget(d, "main-git");
        ui.onMessage("These RCS files cannot be exported:\n", IDYES);
        ui.onMessage("is exported to");
        d.click(IDOK);
    });
    const Seen seen = capture.finish();
    EXPECT_TRUE(ui.scriptDone());
    // Stops the test here if no message came, as the loop below reads the first one.
    ASSERT_GE(ui.messages().size(), 1u);
    for (const std::string& name : refused)
        EXPECT_NE(ui.messages()[0].text.find(VisibleText(name) + ": "), std::string::npos) << VisibleText(name);
    for (const ProgramRun& run : seen.programs) EXPECT_FALSE(RanAShell(run)) << run.program;

    const std::string repository = w.drives.home() + "/exports/main-git";
    std::vector<std::string> tree;
    // With -z git ends each name with NUL and writes it as it is; otherwise it would quote names
    // with unusual bytes, and a newline could not be told from a separator. The loop cuts at each
    // NUL, the last one included.
    const std::string listing = Git(repository, "ls-tree -z --name-only main");
    for (std::size_t at = 0, end; at < listing.size(); at = end + 1) {
        end = listing.find('\0', at);
        tree.push_back(listing.substr(at, end - at));
    }
    std::vector<std::string> expected = carried;
    if (layout != Layout::Bare) expected.push_back(longest);
    // std::string compares bytes as unsigned values, the order in which git lists the files of a
    // tree, so the two lists can be compared directly.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree, expected);
    for (const std::string& name : expected) EXPECT_EQ(Bytes(repository + "/" + name), name) << VisibleText(name);
    // The first carried name contains commands that create shell-ran. A file of that name anywhere
    // on the scratch drive would show that some shell had read the name.
    for (const auto& entry : fs::recursive_directory_iterator(w.drives.root()))
        EXPECT_NE(entry.path().filename(), "shell-ran");
    ExpectUnchanged(before, w.host("home/main"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ExportGitHostileNames,
                         testing::Values(Layout::Bare, Layout::Suffixed, Layout::Beside),
                         [](const testing::TestParamInfo<Layout>& instance) {
                             return std::string(instance.param == Layout::Bare       ? "BareNames"
                                                : instance.param == Layout::Suffixed ? "SuffixedNames"
                                                                                     : "BesideTheWorkingFiles");
                         });

}  // namespace

namespace {

// The runner stopped in the middle of a conversion (as closing its window
// or a signal stops it) stops the exporter and all it started; the user is
// told, and nothing is left at the target or beside it.
TEST(ExportGit, AStoppedExportLeavesNothingAndSaysSo) {
    HostileWorld w(Layout::Suffixed);
    MakeHistory(w);
    const std::string exports = w.drives.home() + "/exports";
    fs::create_directories(exports);
    const std::string bin = w.drives.root() + "/bin";
    const std::string marker = w.drives.root() + "/converting";
    // Stands in for the converter: it leaves a marker to show that the conversion has begun, then
    // sleeps. Through exec the sleep keeps the script's process id, so stopping that process stops
    // the sleep.
    Write(bin + "/cvs-fast-export", "#!/bin/sh\ntouch '" + marker + "'\nexec sleep 60\n");
    fs::permissions(bin + "/cvs-fast-export", fs::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    // A thread is needed because the click on OK blocks until the export ends. It waits for the
    // marker for at most 2000 times 10 ms, 20 seconds, then sends the signal to the runner and not
    // to the converter.
    std::thread stopper([&] {
        for (int i = 0; i < 2000 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(LastExecProcessId(), SIGTERM);
    });
    const ProjectState before = StateOf(w.host("home/main"));
    Capture capture(w);
    Ui ui;
    const auto started = std::chrono::steady_clock::now();
    OpenExport(ui, [&](Dialog& d) {
        ChooseTarget(d, "main-git");
        ui.onMessage("The export was stopped; nothing was made at c:\\exports\\main-git.");
        d.click(IDOK);
        EXPECT_TRUE(d.isOpen());
        d.click(IDCANCEL);
    });
    // Joined before PATH is restored and before the marker's path, which the thread holds by
    // reference, goes out of scope.
    stopper.join();
    capture.finish();
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(ui.scriptDone());
    // 30 seconds lies above the 20 the thread may wait and well below the 60 of the sleep, so an
    // export that merely waited for the converter to end fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "the conversion was not stopped";
    EXPECT_TRUE(fs::is_empty(exports));
    EXPECT_TRUE(fs::is_empty(w.drives.root() + "/tmp")) << "the private directories are gone";
    ExpectUnchanged(before, w.host("home/main"));
}

}  // namespace
