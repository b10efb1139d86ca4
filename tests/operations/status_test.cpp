// The Status window: each file's state in words from the listings and the
// headers, the buttons that open Check in, Check out and Lock for the
// chosen files, Compare and Verify with the real runner and GNU RCS, and a
// tree the window leaves as it found it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "operations/checkin.h"
#include "operations/checkout.h"
#include "operations/lock.h"
#include "operations/status.h"
#include "platform/resources.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/harbel_world.h"
#include "tests/support/hostile_world.h"
#include "tests/support/mounts.h"
#include "viewer/find.h"

namespace {

namespace fs = std::filesystem;

// The user whose locks are "yours".
class AsTester {
public:
    AsTester() {
        const char* old = std::getenv("LOGNAME");
        saved_ = old ? old : "";
        had_ = old != nullptr;
        setenv("LOGNAME", "tester", 1);
    }
    ~AsTester() {
        if (had_) setenv("LOGNAME", saved_.c_str(), 1);
        else unsetenv("LOGNAME");
    }
private:
    std::string saved_;
    bool had_ = false;
};

int OpenStatus(Ui& ui, std::function<void(Dialog&)> handler) {
    ui.onDialog("Status", std::move(handler));
    return ModalDialog(GetAppInstance(), "Status", 0, STATUSDLGPROC);
}

std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    for (std::size_t start = 0;;) {
        const std::size_t tab = row.find('\t', start);
        cells.push_back(row.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

// The rows by name: state, head, lockers, the two times.
std::map<std::string, std::vector<std::string>> Rows(const Dialog& d) {
    std::map<std::string, std::vector<std::string>> rows;
    for (const std::string& row : d.items(StatusList)) {
        std::vector<std::string> cells = Cells(row);
        const std::string name = cells.front();
        cells.erase(cells.begin());
        rows[name] = cells;
    }
    return rows;
}

std::string State(const Dialog& d, const std::string& name) {
    auto rows = Rows(d);
    auto found = rows.find(name);
    return found == rows.end() ? "(not listed)" : found->second[0];
}

std::string TimeText(std::time_t time) {
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&time));
    return text;
}

std::string WithExpand(std::string rcsText, const std::string& expand) {
    return rcsText.insert(rcsText.find("comment"), "expand\t@" + expand + "@;\n");
}

std::string NotStrict(std::string rcsText) {
    return rcsText.replace(rcsText.find("; strict;"), 9, ";");
}

// A file checked in with GNU RCS in the project's layout (",v" files),
// both files then given the time.
void CheckedIn(World& world, const std::string& name, const std::string& text, std::time_t time = BaseTime) {
    world.workFile(name, time, text);
    Capture({"ci", "-q", "-u", "-t-first", "-mfirst", world.workPath(name), world.rcsPath(name + ",v")});
    DosFlushDirectoryCache();
    DosSetWriteTime(HostToDosPath(world.workPath(name)), time);
    DosSetWriteTime(HostToDosPath(world.rcsPath(name + ",v")), time);
}

TEST(StatusStates, EachFileIsToldInWordsAUserReadsAtOnce) {
    AsTester tester;
    World world;
    world.project("tools", SpecExclude, "*.o");
    const std::time_t t = BaseTime;
    struct Case {
        const char* name;
        std::function<void(World&)> make;
        const char* state;
        const char* head;
        const char* lockers;
    };
    auto pair = [t](const char* name, std::string rcsText, std::time_t workTime, bool writable) {
        return [=](World& w) {
            w.rcsFile(std::string(name) + ",v", t, rcsText);
            w.workFile(name, workTime, "text\n");
            SetWritable(w.workPath(name), writable);
        };
    };
    const Case cases[] = {
        {"a.c", pair("a.c", RcsFileText(2), t, false), "up to date", "1.2", ""},
        {"b.c", pair("b.c", RcsFileText(2, "\n\ttester:1.2"), t + 2, true), "changed, locked by you", "1.2", "tester"},
        {"c.c", pair("c.c", RcsFileText(1), t - 2, false), "out of date", "1.1", ""},
        {"d.c", [t](World& w) { w.rcsFile("d.c,v", t, RcsFileText(3)); }, "missing", "1.3", ""},
        {"e.c", [t](World& w) { w.workFile("e.c", t); }, "new", "", ""},
        {"f.c", pair("f.c", RcsFileText(2, "\n\tann:1.2\n\tbob:1.1\n\tann:1.1"), t, false),
         "up to date, locked by ann and bob", "1.2", "ann, bob"},
        {"g.c", pair("g.c", RcsFileText(1), t, true), "up to date, writable, not locked by you", "1.1", ""},
        {"h.c", pair("h.c", NotStrict(RcsFileText(1)), t, true), "up to date", "1.1", ""},
        {"i.c", pair("i.c", WithExpand(RcsFileText(1), "b"), t, false), "up to date, binary", "1.1", ""},
        {"j.c", pair("j.c", "not an RCS file\n", t, false), "not an RCS file", "", ""},
        {"k.c", pair("k.c", RcsFileText(2, "\n\ttester:1.2\n\tann:1.1"), t + 4, true),
         "changed, locked by you and ann", "1.2", "tester, ann"},
        {"l.c", [](World& w) { ASSERT_EQ(mkfifo(w.rcsPath("l.c,v").c_str(), 0644), 0); }, "not a regular file", "", ""},
        {",m.c,", [t](World& w) { w.rcsFile(",m.c,", t, ""); }, nullptr, "", ""},
        // Files the filter leaves out are new files no more; RCS files stay.
        {"y.o", pair("y.o", RcsFileText(1), t, false), "up to date", "1.1", ""},
        {"x.o", [t](World& w) { w.workFile("x.o", t); }, "(not listed)", "", ""},
    };
    for (const Case& c : cases) c.make(world);
    DosFlushDirectoryCache();
    Ui ui;
    OpenStatus(ui, [&](Dialog& d) {
        const auto rows = Rows(d);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.state && std::string(c.state) == "(not listed)") {
                EXPECT_EQ(rows.count(c.name), 0u);
                continue;
            }
            ASSERT_EQ(rows.count(c.name), 1u);
            const std::vector<std::string>& cells = rows.at(c.name);
            ASSERT_EQ(cells.size(), 5u);
            if (c.state) EXPECT_EQ(cells[0], c.state);
            else EXPECT_EQ(cells[0].rfind("lock file, ", 0), 0u) << cells[0];
            EXPECT_EQ(cells[1], c.head);
            EXPECT_EQ(cells[2], c.lockers);
        }
        // The times as the file system records them.
        EXPECT_EQ(rows.at("b.c")[3], TimeText(t + 2));
        EXPECT_EQ(rows.at("b.c")[4], TimeText(t));
        EXPECT_EQ(rows.at("d.c")[3], "");
        EXPECT_EQ(rows.at("e.c")[4], "");
        // Sorted by name, and a count of each state under the list.
        std::vector<std::string> names;
        for (const std::string& row : d.items(StatusList)) names.push_back(Cells(row)[0]);
        EXPECT_EQ(names, (std::vector<std::string>{",m.c,", "a.c", "b.c", "c.c", "d.c", "e.c", "f.c", "g.c", "h.c",
                                                   "i.c", "j.c", "k.c", "l.c", "y.o"}));
        EXPECT_EQ(d.text(StatusCounts),
                  "14 files: 6 up to date; 2 changed; 1 out of date; 1 missing; 1 new; 2 locked by you; "
                  "2 locked by others; 1 writable, not locked by you; 1 binary; 1 not an RCS file; "
                  "1 not a regular file; 1 lock file");
        EXPECT_EQ(d.text(StatusWorkDir), "c:\\tools\\work");
        EXPECT_EQ(d.text(StatusRcsDir), "c:\\tools\\rcs");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.messages().empty());
}

// Check in, Check out and Lock open with exactly the chosen files in
// Selected, and only for files they can take; the same dialogs opened from
// the menu afterwards open as always.
TEST(StatusButtons, OpenTheOperationsWithExactlyTheChosenFiles) {
    AsTester tester;
    World world;
    world.project("tools");
    const std::time_t t = BaseTime;
    world.rcsFile("a.c,v", t, RcsFileText(2, "\n\ttester:1.2")).workFile("a.c", t + 2);
    world.rcsFile("b.c,v", t, RcsFileText(1)).workFile("b.c", t);
    world.rcsFile("d.c,v", t, RcsFileText(1)).workFile("d.c", t - 2);
    world.workFile("c.c", t).workFile("e.c", t);
    const int actions[] = {StatusCheckInButton, StatusCheckOutButton, StatusLockButton, StatusCompareButton,
                           StatusVerifyButton};
    Ui ui;
    OpenStatus(ui, [&](Dialog& d) {
        for (int id : actions) EXPECT_FALSE(d.enabled(id)) << id << " with nothing chosen";
        d.select(StatusList, "a.c");
        for (int id : actions) EXPECT_TRUE(d.enabled(id)) << id;
        ui.onDialog("Checkin", [](Dialog& checkIn) {
            EXPECT_FALSE(checkIn.checked(NewCheckBox));
            EXPECT_EQ(checkIn.items(SelectedList), Items{"a.c"});
            EXPECT_EQ(checkIn.items(AvailableList), (Items{"b.c", "d.c"}));
            checkIn.click(IDCANCEL);
        });
        d.click(StatusCheckInButton);

        // New files: Check in in New mode.
        d.select(StatusList, "c.c");
        d.selectAlso(StatusList, "e.c");
        EXPECT_FALSE(d.enabled(StatusCheckOutButton));
        EXPECT_FALSE(d.enabled(StatusLockButton));
        EXPECT_FALSE(d.enabled(StatusCompareButton));
        ui.onDialog("Checkin", [](Dialog& checkIn) {
            EXPECT_TRUE(checkIn.checked(NewCheckBox));
            EXPECT_EQ(checkIn.text(CommentLabel), "Description:");
            EXPECT_EQ(checkIn.items(SelectedList), (Items{"c.c", "e.c"}));
            EXPECT_EQ(checkIn.items(AvailableList), Items{});
            checkIn.click(IDCANCEL);
        });
        d.click(StatusCheckInButton);
        EXPECT_EQ(d.selectedItems(StatusList).size(), 2u) << "the choice stays after the list is read again";

        // New and existing files do not go in one check-in.
        d.selectAlso(StatusList, "a.c");
        EXPECT_FALSE(d.enabled(StatusCheckInButton));

        d.select(StatusList, "b.c");
        d.selectAlso(StatusList, "d.c");
        EXPECT_FALSE(d.enabled(StatusCompareButton)) << "neither is changed";
        ui.onDialog("Checkout", [](Dialog& checkOut) {
            EXPECT_EQ(checkOut.items(SelectedList), (Items{"b.c", "d.c"}));
            EXPECT_EQ(checkOut.items(AvailableList), Items{"a.c"});
            checkOut.click(IDCANCEL);
        });
        d.click(StatusCheckOutButton);

        d.select(StatusList, "a.c");
        d.selectAlso(StatusList, "b.c");
        ui.onDialog("Lock", [](Dialog& lock) {
            EXPECT_EQ(lock.items(SelectedList), (Items{"a.c", "b.c"}));
            EXPECT_TRUE(lock.checked(UnlockRadio));
            lock.click(IDCANCEL);
        });
        d.click(StatusLockButton);

        // Ctrl+F and F3 find a file in the list, whichever control has the
        // focus, and choose it alone for the buttons.
        ui.onDialog(FindTemplate, [](Dialog& f) {
            f.clear(FindWhatField);
            f.type(FindWhatField, "out of date");
            f.click(IDOK);
        });
        d.key(StatusCheckInButton, 'F', FCONTROL);
        EXPECT_EQ(d.selectedItems(StatusList).size(), 1u);
        EXPECT_EQ(Cells(d.selectedItems(StatusList).front())[0], "d.c");
        EXPECT_TRUE(d.enabled(StatusCheckOutButton));
        ui.onMessage("Find reached the end and went on from the top.");
        d.key(IDOK, VK_F3);
        EXPECT_EQ(Cells(d.selectedItems(StatusList).front())[0], "d.c");
        d.click(IDOK);
    });
    // From the menu, Check out suggests as always.
    OpenCheckOut(ui, [](Dialog& checkOut) {
        EXPECT_EQ(checkOut.items(SelectedList), Items{"d.c"});
        checkOut.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_EQ(ui.messages().size(), 1u) << "Find's own alone";
    EXPECT_EQ(ui.messages()[0].text, "Find reached the end and went on from the top.");
}

// A check-out from the window runs GNU RCS on the chosen file, and the list
// is read again when the dialog closes.
TEST(StatusButtons, TheListIsReadAgainWhenTheDialogCloses) {
    AsTester tester;
    World world;
    world.project("tools");
    CheckedIn(world, "a.c", "one\n");
    CheckedIn(world, "b.c", "two\n");
    fs::remove(world.workPath("b.c"));
    DosFlushDirectoryCache();
    Ui ui;
    OpenStatus(ui, [&](Dialog& d) {
        EXPECT_EQ(State(d, "b.c"), "missing");
        d.select(StatusList, "b.c");
        ui.onDialog("Checkout", [](Dialog& checkOut) {
            EXPECT_EQ(checkOut.items(SelectedList), Items{"b.c"});
            checkOut.click(IDOK);
        });
        d.click(StatusCheckOutButton);
        EXPECT_EQ(State(d, "b.c"), "up to date, locked by you");  // Lock is on by default
        EXPECT_EQ(d.selectedItems(StatusList).size(), 1u);
        d.click(IDOK);
    });
    EXPECT_EQ(world.read(world.workPath("b.c")), "two\n");
    EXPECT_TRUE(ui.messages().empty());
}

// Compare asks rcsdiff, in one run, whether the changed files' texts
// changed: a file only touched says so, and a damaged RCS file is marked
// in GNU RCS's words. The job and report files go again.
TEST(StatusCompare, TellsTouchedFilesFromChangedOnes) {
    AsTester tester;
    World world;
    world.project("tools");
    const std::time_t t = BaseTime;
    for (const char* name : {"a.c", "b.c", "c.c", "d.c"}) CheckedIn(world, name, std::string(name) + "\n");
    world.workFile("a.c", t + 10, "a.c\n");                          // touched
    world.workFile("b.c", t + 10, "b.c, edited\n");                  // changed
    const std::string c = world.read(world.rcsPath("c.c,v"));        // damaged
    world.rcsFile("c.c,v", t, c.substr(0, c.rfind("\ntext\n@") + 8));
    world.workFile("c.c", t + 10, "c.c, edited\n");
    DosFlushDirectoryCache();
    Ui ui;
    OpenStatus(ui, [&](Dialog& d) {
        d.click(SelectAllButton);
        ui.onMessage("Of the 3 files compared, 1 changed and 1 only touched: its text is the latest revision's. "
                     "1 file could not be compared");
        d.click(StatusCompareButton);
        EXPECT_EQ(State(d, "a.c"), "touched, not changed");
        EXPECT_EQ(State(d, "b.c"), "changed");
        EXPECT_EQ(State(d, "c.c").rfind("changed, damaged: unexpected end of file (line ", 0), 0u) << State(d, "c.c");
        EXPECT_EQ(State(d, "d.c"), "up to date");
        EXPECT_NE(d.text(StatusCounts).find("1 touched, not changed"), std::string::npos);
        // Touched again, it is changed until compared again.
        world.workFile("a.c", t + 20, "a.c\n");
        d.select(StatusList, "d.c");
        ui.onDialog("Lock", [](Dialog& lock) { lock.click(IDCANCEL); });
        d.click(StatusLockButton);
        EXPECT_EQ(State(d, "a.c"), "changed");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    for (const char* left : {"rcsdiff.tmp", "status.fil"}) EXPECT_FALSE(world.exists(world.workPath(left))) << left;
}

// Verify has rlog read the chosen RCS files in one run: those GNU RCS
// refuses are marked in its words; the others, and what is no file to act
// on, are not.
TEST(StatusVerify, MarksTheRcsFilesGnuRcsRefuses) {
    AsTester tester;
    World world;
    world.project("tools");
    for (const char* name : {"a.c", "b.c", "c.c", "e.c"}) CheckedIn(world, name, std::string(name) + "\n");
    const std::string b = world.read(world.rcsPath("b.c,v"));
    world.rcsFile("b.c,v", BaseTime, b + b.substr(b.rfind("\n\n1.1\nlog\n")));
    world.rcsFile("c.c,v", BaseTime, "garbage\n");
    ASSERT_EQ(mkfifo(world.rcsPath("f.c,v").c_str(), 0644), 0);
    DosFlushDirectoryCache();
    Ui ui;
    OpenStatus(ui, [&](Dialog& d) {
        d.select(StatusList, "a.c");
        ui.onMessage("GNU RCS reads the RCS file.");
        d.click(StatusVerifyButton);
        d.click(SelectAllButton);
        ui.onMessage("Of the 4 RCS files checked, 2 are damaged; the list says what GNU RCS found.");
        d.click(StatusVerifyButton);
        EXPECT_EQ(State(d, "a.c"), "up to date");
        EXPECT_EQ(State(d, "b.c").rfind("up to date, damaged: junk at end of file", 0), 0u) << State(d, "b.c");
        EXPECT_EQ(State(d, "c.c"), "not an RCS file, damaged: missing `head' keyword (line 1)");
        EXPECT_EQ(State(d, "f.c"), "not a regular file");
        EXPECT_NE(d.text(StatusCounts).find("2 damaged"), std::string::npos);
        // Mended, it is no longer marked once verified again.
        world.rcsFile("b.c,v", BaseTime, b);
        d.select(StatusList, "b.c");
        ui.onMessage("GNU RCS reads the RCS file.");
        d.click(StatusVerifyButton);
        EXPECT_EQ(State(d, "b.c"), "up to date");
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.scriptDone());
    for (const char* left : {"rlog.tmp", "status.fil"}) EXPECT_FALSE(world.exists(world.workPath(left))) << left;
}

// "Suggest only files whose text changed": the window's check box keeps it
// at once; on, Check in's Suggest leaves the touched files out; off, it
// suggests by times alone.
TEST(StatusSetting, SuggestOnlyFilesWhoseTextChanged) {
    AsTester tester;
    World world;
    world.project("tools");
    CheckedIn(world, "a.c", "a\n");
    CheckedIn(world, "b.c", "b\n");
    world.workFile("a.c", BaseTime + 10, "a\n");
    world.workFile("b.c", BaseTime + 10, "b, edited\n");
    DosFlushDirectoryCache();
    auto suggested = [](Ui& ui) {
        Items selected;
        OpenCheckIn(ui, [&](Dialog& d) {
            selected = d.items(SelectedList);
            d.click(IDCANCEL);
        });
        return selected;
    };
    Ui ui;
    EXPECT_EQ(suggested(ui), (Items{"a.c", "b.c"}));
    OpenStatus(ui, [&](Dialog& d) {
        EXPECT_FALSE(d.checked(SuggestChangedTextBox));
        d.click(SuggestChangedTextBox);
        EXPECT_TRUE(d.checked(SuggestChangedTextBox));
        d.click(IDOK);
    });
    EXPECT_EQ(Settings.SuggestChangedText, 1);
    EXPECT_FALSE(PreferencesDirty);
    EXPECT_NE(world.read(ProfileFilePath(SettingsFileName)).find("SuggestChangedText=1"), std::string::npos);
    EXPECT_EQ(suggested(ui), Items{"b.c"});
    Settings.SuggestChangedText = 0;
    LoadSettings(SettingsFileName, ProjectTable, PreferencesMode);
    EXPECT_EQ(Settings.SuggestChangedText, 1) << "read back at the next start";
    EXPECT_TRUE(ui.messages().empty());
}

// Every entry as lstat sees it, and its change time: what the window must
// leave as it is (access times aside).
struct TreeState {
    TreeSnapshot entries;
    std::map<std::string, std::pair<long, long>> changed;
    bool operator==(const TreeState&) const = default;
};

TreeState StateOfTree(const std::string& root) {
    TreeState state{SnapshotTree(root), {}};
    for (const auto& [path, entry] : state.entries) {
        struct stat st;
        if (lstat((root + "/" + path).c_str(), &st) == 0) state.changed[path] = {st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
    }
    return state;
}

void Pair(HostileWorld& w, const std::string& name, const std::string& rcsText = RcsFileText(1)) {
    fs::create_directories(fs::path(w.host(w.rcsEntry(name))).parent_path());
    std::ofstream(w.host(w.rcsEntry(name)), std::ios::binary) << rcsText;
    std::ofstream(w.host(w.workEntry(name)), std::ios::binary) << "line 1\n";
    for (const std::string& entry : {w.rcsEntry(name), w.workEntry(name)}) {
        struct timespec times[2] = {{BaseTime, 0}, {BaseTime, 0}};
        utimensat(AT_FDCWD, w.host(entry).c_str(), times, 0);
        chmod(w.host(entry).c_str(), 0444);
    }
}

class StatusTree : public ::testing::TestWithParam<Layout> {};

// Names of every kind, in each layout: each is shown or marked for what it
// is, nothing hangs, and the whole tree is as it was after the window has
// been opened, its files all chosen, and closed.
TEST_P(StatusTree, ShowsEveryNameAndTouchesNothing) {
    AsTester tester;
    HostileWorld w(GetParam());
    const std::string longest = std::string(253 - RcsSuffixOf(GetParam()).size(), 'l') + ".c";
    const std::vector<std::string> names = {
        " it's $home;touch shell-ran&`touch shell-ran`$(touch shell-ran) %s%n.c ",
        "say \"hi\" |more <in >out *?.c", "a\\b.c", "-l.c", "new\nline.c", "tab\there.c", "caf\xe9.c", longest,
        "Twin.c", "twin.c", "[sub]", "plain.c"};
    for (const std::string& name : names) Pair(w, name);
    // Links to files outside the projects, a header of a megabyte of
    // symbolic names, an unreadable RCS file, a FIFO in an RCS file's place.
    fs::create_directories(w.outside() + "/shared");
    Pair(w, "target.c");
    fs::rename(w.host(w.rcsEntry("target.c")), w.outside() + "/shared/linked.c,v");
    fs::rename(w.host(w.workEntry("target.c")), w.outside() + "/shared/linked.c");
    fs::create_symlink(w.outside() + "/shared/linked.c,v", w.host(w.rcsEntry("linked.c")));
    fs::create_symlink(w.outside() + "/shared/linked.c", w.host(w.workEntry("linked.c")));
    std::string symbols;
    for (int i = 0; symbols.size() < (1u << 20); ++i) symbols += "\n\tname" + std::to_string(i) + ":1.1";
    std::string big = RcsFileText(1, "\n\tann:1.1");
    Pair(w, "big.c", big.replace(big.find("symbols;"), 8, "symbols" + symbols + ";"));
    Pair(w, "closed.c");
    chmod(w.host(w.rcsEntry("closed.c")).c_str(), 0);
    ASSERT_EQ(mkfifo(w.host(w.rcsEntry("fifo.c")).c_str(), 0644), 0);
    // CVS keeps removed files in Attic: a directory, never listed.
    fs::create_directories(fs::path(w.host(w.rcsEntry("attic.c"))).parent_path() / "Attic");
    std::ofstream((fs::path(w.host(w.rcsEntry("attic.c"))).parent_path() / "Attic" / "gone.c,v").string()) << RcsFileText(1);
    DosFlushDirectoryCache();

    const TreeState before = StateOfTree(w.drives.root());
    Ui ui;
    {
        WithoutAccessOverride asAnyUser;
        OpenStatus(ui, [&](Dialog& d) {
            const auto rows = Rows(d);
            for (const std::string& name : names) EXPECT_EQ(rows.count(VisibleText(name)), 1u) << VisibleText(name);
            EXPECT_EQ(State(d, "plain.c"), "up to date");
            EXPECT_EQ(State(d, "Twin.c"), "up to date");
            EXPECT_EQ(State(d, "twin.c"), "up to date");
            EXPECT_EQ(State(d, "linked.c"), "up to date");
            EXPECT_EQ(State(d, "big.c"), "up to date, locked by ann");
            EXPECT_EQ(State(d, "closed.c"), "not an RCS file");
            EXPECT_EQ(State(d, "fifo.c"), "not a regular file");
            EXPECT_EQ(rows.count("attic"), 0u);
            EXPECT_EQ(rows.count("Attic"), 0u);
            EXPECT_EQ(rows.count("gone.c"), 0u);
            d.click(SelectAllButton);
            EXPECT_EQ(d.selectedItems(StatusList).size(), rows.size());
            d.click(IDOK);
        });
    }
    EXPECT_TRUE(ui.messages().empty());
    const TreeState after = StateOfTree(w.drives.root());
    EXPECT_EQ(ChangedEntries(before.entries, after.entries, {}), std::vector<std::string>{});
    EXPECT_TRUE(before.changed == after.changed) << "a change time moved";
}

INSTANTIATE_TEST_SUITE_P(Layouts, StatusTree, ::testing::Values(Layout::Bare, Layout::Suffixed, Layout::Beside),
                         [](const ::testing::TestParamInfo<Layout>& instance) {
                             return instance.param == Layout::Bare       ? "Bare"
                                    : instance.param == Layout::Suffixed ? "Suffixed"
                                                                         : "Beside";
                         });

// A directory of 100,000 RCS files and their working files is listed whole.
TEST(StatusSize, ADirectoryOfAHundredThousandFilesIsListedWhole) {
    AsTester tester;
    World world;
    world.project("big");
    constexpr int Files = 100000;
    const std::string rcs = world.rcsPath(""), work = world.workPath("");
    // Links to a few files make the tree at a fraction of the cost of
    // 200,000 files of their own (a file takes at most 65,000 links).
    const std::string sources = world.drives.root() + "/sources/";
    fs::create_directories(sources);
    for (int k = 0; k < 2; ++k) {
        std::ofstream(sources + "rcs" + std::to_string(k), std::ios::binary) << RcsFileText(1);
        std::ofstream(sources + "work" + std::to_string(k), std::ios::binary) << "line 1\n";
    }
    for (int i = 0; i < Files; ++i) {
        const std::string name = "f" + std::to_string(100000 + i) + ".c", k = std::to_string(i % 2);
        ASSERT_EQ(link((sources + "rcs" + k).c_str(), (rcs + name + ",v").c_str()), 0) << name;
        ASSERT_EQ(link((sources + "work" + k).c_str(), (work + name).c_str()), 0) << name;
    }
    DosFlushDirectoryCache();
    Ui ui;
    OpenStatus(ui, [&](Dialog& d) {
        const Items rows = d.items(StatusList);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(Files));
        EXPECT_EQ(Cells(rows.front())[0], "f100000.c");
        EXPECT_EQ(Cells(rows.back())[0], "f199999.c");
        EXPECT_EQ(d.text(StatusCounts).rfind("100000 files: ", 0), 0u) << d.text(StatusCounts);
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.messages().empty());
}

// The template carries every control the window asks for, in the look of
// the operation dialogs.
TEST(StatusWindow, TheTemplateCarriesTheControlsTheCodeAsksFor) {
    const DialogTemplate* dialog = FindDialogTemplate("Status");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->className, "bordlg");
    const std::pair<int, const char*> controls[] = {
        {StatusList, "LISTBOX"},  {StatusWorkDir, "STATIC"},   {StatusRcsDir, "STATIC"},
        {StatusCounts, "STATIC"}, {SuggestChangedTextBox, "BorCheck"}, {StatusCheckInButton, "BorBtn"},
        {StatusCheckOutButton, "BorBtn"}, {StatusLockButton, "BorBtn"}, {StatusCompareButton, "BorBtn"},
        {StatusVerifyButton, "BorBtn"}, {SelectAllButton, "BorBtn"}, {ProjectButton, "BorBtn"},
        {IDOK, "BorBtn"}, {IDHELP, "BorBtn"}};
    for (auto [id, className] : controls) {
        auto control = std::find_if(dialog->controls.begin(), dialog->controls.end(),
                                    [id = id](const ControlTemplate& c) { return c.id == id; });
        ASSERT_NE(control, dialog->controls.end()) << id;
        EXPECT_EQ(control->className, className) << id;
    }
}

}  // namespace
