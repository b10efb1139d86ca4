// Copy or move between projects: stamps kept, the overwrite questions, the
// order of RCS file and working file, and failures that lose nothing.
#include <csignal>
#include <filesystem>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "operations/checkout.h"
#include "operations/copy_move.h"
#include "services/dialog_services.h"
#include "preferences/project_dialog.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/file_fixtures.h"

namespace {

// Runs the copy and move dialog by script on projects whose files lie on the host disk, then
// checks the messages shown and what each directory holds. OpenCopyMove hands a handler to the
// dialog; CopyAll builds on it for tests that take the whole list. Expected messages are queued
// before OK is clicked, because the copying runs inside that click, and scriptDone afterwards
// tells whether the queue was used up. Settings and the current project are globals the dialog
// reads, so tests set them before opening it. DosFlushDirectoryCache follows direct changes to the
// directories, lest the dialog work from a stale listing.
int OpenCopyMove(Ui& ui, std::function<void(Dialog&)> handler) {
    return OpenOperation(ui, "CopyMove", COPYMOVEDLGPROC, std::move(handler));
}

// Projects "src" (current) and "dst", each with its two directories.
struct TwoProjects : World {
    // The order matters: the project made last is the current one, so the dialog opens on "src"
    // and rcsPath and workPath point into it.
    TwoProjects() {
        project("dst");
        project("src");
    }
    // Gives the host path in either project, which rcsPath and workPath cannot do as they follow
    // the current one. in("dst/rcs", "a.c") ends in "/dst/rcs/a.c"; an empty name gives the
    // directory itself.
    std::string in(const std::string& projectDir, const std::string& name) const {
        return drives.home() + "/" + projectDir + "/" + name;
    }
};

// Copies every selected file with the dialog's defaults changed as asked.
int CopyAll(Ui& ui, bool move, bool withWorkingFiles, std::function<void()> beforeOk = nullptr) {
    return OpenCopyMove(ui, [&](Dialog& d) {
        d.click(SelectAllButton);
        if (move) d.click(MoveRadio);
        // The box starts checked, so a click turns it off; clicking it for withWorkingFiles ==
        // true would do the opposite of what was asked.
        if (!withWorkingFiles) d.click(CopyWorkingFilesBox);
        // Runs after the choices are made and just before the copying starts, so that messages
        // queued or limits lowered here bear on the copying alone.
        if (beforeOk) beforeOk();
        d.click(IDOK);
    });
}

TEST(CopyMove, OneProjectIsNotEnough) {
    World world;
    world.project("only").rcsFile("a.c");
    Ui ui;
    // Queued before the dialog is created, since the message comes while it is still opening and
    // no handler would get a turn.
    ui.onMessage("This operation requires at least two projects.");
    // The dialog ends inside its opening: it is never shown.
    EXPECT_EQ(ModalDialog(GetAppInstance(), "CopyMove", 0, COPYMOVEDLGPROC), 1);
    EXPECT_TRUE(ui.scriptDone());
    ASSERT_EQ(ui.messages().size(), 1u);
    // The mask takes the icon bits out of the message type, so the check does not depend on which
    // buttons the box has.
    EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST(CopyMove, TheTargetsAreTheOtherProjectsAndTheProjectDialogStartsOver) {
    World world;
    world.project("gamma").project("alpha").rcsFile("a.c").project("Beta").rcsFile("b.c");
    CurrentProject = "BETA";  // the current name in another case
    Ui ui;
    OpenCopyMove(ui, [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Copy/Move RCS files");
        EXPECT_EQ(d.items(TargetProjectCombo), (Items{"alpha", "gamma"}));
        EXPECT_EQ(d.selected(TargetProjectCombo), "alpha");
        EXPECT_TRUE(d.checked(CopyRadio));
        EXPECT_FALSE(d.checked(MoveRadio));
        EXPECT_TRUE(d.checked(CopyWorkingFilesBox));
        EXPECT_EQ(d.items(AvailableList), Items{"b.c"});
        EXPECT_FALSE(d.enabled(IDOK));
        d.click(MoveRadio);
        d.click(CopyWorkingFilesBox);
        EXPECT_TRUE(d.checked(MoveRadio));
        EXPECT_FALSE(d.checked(CopyRadio));
        EXPECT_FALSE(d.checked(CopyWorkingFilesBox));
        ui.onDialog("PrefProject", [](Dialog& p) {
            p.select(PrefProjectControls::ProjectCombo, "alpha");
            p.click(IDOK);
        });
        d.click(ProjectButton);
        EXPECT_EQ(d.items(TargetProjectCombo), (Items{"Beta", "gamma"}));
        EXPECT_EQ(d.items(AvailableList), Items{"a.c"});
        EXPECT_TRUE(d.checked(CopyRadio));
        EXPECT_TRUE(d.checked(CopyWorkingFilesBox));
        d.click(IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
}

TEST(CopyMove, CopiesKeepContentsTimesAndReadOnlyState) {
    TwoProjects world;
    struct File {
        const char* name;
        std::size_t size;
        bool readOnly;
    };
    // An empty file, one of 512 bytes, one a byte longer, and one past 65535, the largest 16-bit
    // count. The read-only flag alternates, so that both states have to survive the copy.
    const File files[] = {{"empty.c", 0, true}, {"block.c", 512, false}, {"more.c", 513, true},
                          {"big.c", 70000, false}};
    for (const File& f : files) {
        std::string text(f.size, 'x');
        // The alphabet repeats every 26 bytes, which does not divide 512 (19 * 26 + 18), so
        // neighbouring stretches of 512 bytes differ and a stretch copied twice or out of turn
        // shows up. A text of equal letters would hide that.
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
        // The RCS file is one byte longer and ten seconds older than the working file, so a mix-up
        // of the two shows in both contents and time. For empty.c the RCS file holds just "r".
        world.rcsFile(f.name, BaseTime + 10, text + "r").workFile(f.name, BaseTime + 20, text);
        // Protection is set only after the contents are written, as a read-only file could not be
        // filled.
        SetWritable(world.rcsPath(f.name), false);
        SetWritable(world.workPath(f.name), !f.readOnly);
    }
    Ui ui;
    // The target is picked from the list, as a user does.
    OpenCopyMove(ui, [&](Dialog& d) {
        d.select(TargetProjectCombo, "dst");
        d.click(SelectAllButton);
        d.click(IDOK);
    });
    EXPECT_TRUE(ui.messages().empty());
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        for (const char* dir : {"rcs", "work"}) {
            const std::string source = world.in(std::string("src/") + dir, f.name);
            const std::string target = world.in(std::string("dst/") + dir, f.name);
            ASSERT_TRUE(world.exists(target)) << dir;
            EXPECT_EQ(world.read(target), world.read(source)) << dir;
            EXPECT_EQ(WriteTime(target), WriteTime(source)) << dir;
            EXPECT_EQ(IsWritable(target), IsWritable(source)) << dir;
        }
    }
}

TEST(CopyMove, MoveDeletesEachSourceOnlyAfterItsCopy) {
    TwoProjects world;
    // nowork.c has no working file: its RCS file moves all the same, without a message, and no
    // working file may appear in the target.
    world.inStep("a.c").inStep("b.c").rcsFile("norcs.c").rcsFile("nowork.c");
    std::filesystem::remove(world.in("src/work", "norcs.c"));
    Ui ui;
    EXPECT_EQ(CopyAll(ui, true, true), 1);
    EXPECT_TRUE(ui.messages().empty());
    for (const char* name : {"a.c", "b.c", "nowork.c"}) {
        EXPECT_FALSE(world.exists(world.in("src/rcs", name))) << name;
        EXPECT_TRUE(world.exists(world.in("dst/rcs", name))) << name;
    }
    for (const char* name : {"a.c", "b.c"}) {
        EXPECT_FALSE(world.exists(world.in("src/work", name))) << name;
        EXPECT_EQ(world.read(world.in("dst/work", name)), "work\n") << name;
    }
    EXPECT_FALSE(world.exists(world.in("dst/work", "nowork.c")));
}

TEST(CopyMove, AFailedCopyStopsAndLosesNothing) {
    struct Case {
        const char* what;
        const char* missing;  // the target directory taken away
        const char* message;
        bool rcsMoved;        // the RCS file of the first file already moved
    };
    // The RCS file goes before its working file. Without dst/rcs the first step for a.c fails and
    // nothing has moved; without dst/work the RCS file of a.c has already gone over and is not
    // brought back, while its working file stays in the source.
    const Case cases[] = {
        {"no target RCS directory", "dst/rcs", "Error copying C:\\src\\rcs\\a.c!", false},
        {"no target working directory", "dst/work", "Error copying/moving C:\\src\\work\\a.c!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoProjects world;
        world.inStep("a.c").inStep("b.c");
        std::filesystem::remove_all(world.in(c.missing, ""));
        DosFlushDirectoryCache();
        Ui ui;
        // The dialog still ends with 1 after a failed copy, so the result does not tell success
        // from failure; the message does.
        EXPECT_EQ(CopyAll(ui, true, true, [&] { ui.onMessage(c.message); }), 1);
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_EQ(ui.messages().at(0).type & MB_ICONMASK, MB_ICONHAND);
        EXPECT_EQ(world.exists(world.in("src/rcs", "a.c")), !c.rcsMoved);
        EXPECT_EQ(world.exists(world.in("dst/rcs", "a.c")), c.rcsMoved);
        EXPECT_TRUE(world.exists(world.in("src/work", "a.c")));
        // Nothing after the failure is touched.
        EXPECT_TRUE(world.exists(world.in("src/rcs", "b.c")));
        EXPECT_TRUE(world.exists(world.in("src/work", "b.c")));
    }
}

// A source the file system keeps after its copy is said, and left as it was.
TEST(CopyMove, AMoveWhoseSourceCannotBeDeletedSaysSo) {
    TwoProjects world;
    world.inStep("a.c");
    // Read-only, so that the check below can tell whether a move that fails to delete the source
    // leaves its protection as it found it.
    SetWritable(world.rcsPath("a.c"), false);
    // On POSIX systems deleting a file needs write permission on its directory, not on the file,
    // so it is the directory that is protected. Where that has no effect the delete would succeed,
    // hence the skip.
    WriteProtected sourceRcs(world.in("src/rcs", ""));
    if (!sourceRcs.ok()) GTEST_SKIP() << "no write protection for directories here";
    Ui ui;
    CopyAll(ui, true, true, [&] { ui.onMessage("Cannot delete C:\\src\\rcs\\a.c."); });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_TRUE(world.exists(world.rcsPath("a.c")));
    EXPECT_FALSE(IsWritable(world.rcsPath("a.c")));
    EXPECT_TRUE(world.exists(world.in("dst/rcs", "a.c")));
    // The working file, in a directory that lets it go, moved.
    EXPECT_FALSE(world.exists(world.workPath("a.c")));
    EXPECT_TRUE(world.exists(world.in("dst/work", "a.c")));
}

// A disk that fills up halfway and a source that cannot be read: no
// partial target, and the source stays.
TEST(CopyMove, AFullDiskOrAnUnreadableSourceLeavesNoPartialTarget) {
    for (bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "unreadable source");
        TwoProjects world;
        world.rcsFile("a.c", BaseTime, std::string(100000, 'a'));
        DosFlushDirectoryCache();
        struct rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
        Ui ui;
        int result = CopyAll(ui, true, true, [&] {
            ui.onMessage("Error copying C:\\src\\rcs\\a.c!");
            if (!fullDisk) {
                // A FIFO in the listed file's place since the listing.
                std::filesystem::remove(world.rcsPath("a.c"));
                ASSERT_EQ(mkfifo(world.rcsPath("a.c").c_str(), 0644), 0);
                DosFlushDirectoryCache();
                return;
            }
            struct rlimit small = saved;
            small.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &small);
        });
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(ui.scriptDone());
        EXPECT_TRUE(world.exists(world.rcsPath("a.c")));
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(world.in("dst/rcs", "")))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{".keep"});
    }
}

TEST(CopyMove, OverwriteQuestionsComeOnlyWithConfirmDel) {
    TwoProjects world;
    for (const char* name : {"a.c", "b.c", "c.c", "d.c"}) {
        world.rcsFile(name, BaseTime, std::string("new ") + name).workFile(name, BaseTime, "new work");
        world.drives.write(std::string("dst/rcs/") + name, "old");
        world.drives.write(std::string("dst/work/") + name, "old work");
    }
    // A read-only target is no obstacle once the question is answered with Yes: b.c is replaced
    // below.
    SetWritable(world.in("dst/rcs", "b.c"), false);
    DosFlushDirectoryCache();
    Settings.ConfirmDel = 1;
    Ui ui;
    CopyAll(ui, false, true, [&] {
        // No to an RCS file skips its working file too; No to a working file keeps that one alone.
        // Cancel ends the run: c.c keeps its new RCS file, and d.c is neither asked about nor
        // copied.
        ui.onMessage("Overwrite RCS file a.c?", IDNO);  // its working file goes unasked
        ui.onMessage("Overwrite RCS file b.c?", IDYES);
        ui.onMessage("Overwrite working file b.c?", IDNO);
        ui.onMessage("Overwrite RCS file c.c?", IDYES);
        ui.onMessage("Overwrite working file c.c?", IDCANCEL);
    });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(ui.messages().at(0).caption, "Overwrite RCS file");
    EXPECT_EQ(ui.messages().at(0).type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(ui.messages().at(2).caption, "Overwrite working file");
    EXPECT_EQ(world.read(world.in("dst/rcs", "a.c")), "old");
    EXPECT_EQ(world.read(world.in("dst/work", "a.c")), "old work");
    EXPECT_EQ(world.read(world.in("dst/rcs", "b.c")), "new b.c");
    EXPECT_EQ(world.read(world.in("dst/work", "b.c")), "old work");
    EXPECT_EQ(world.read(world.in("dst/rcs", "c.c")), "new c.c");
    EXPECT_EQ(world.read(world.in("dst/work", "c.c")), "old work");
    EXPECT_EQ(world.read(world.in("dst/rcs", "d.c")), "old");

    Settings.ConfirmDel = 0;
    CopyAll(ui, false, true);
    // The same Ui serves both runs, so its five messages are those of the first; the second run
    // added none.
    EXPECT_EQ(ui.messages().size(), 5u);
    for (const char* name : {"a.c", "b.c", "c.c", "d.c"}) {
        EXPECT_EQ(world.read(world.in("dst/rcs", name)), std::string("new ") + name);
        EXPECT_EQ(world.read(world.in("dst/work", name)), "new work");
    }
}

// Projects that share a directory, by another spelling or through a link:
// the target is the source itself, which is left as it is, never deleted.
TEST(CopyMove, ATargetThatIsTheSourceItselfIsLeftAlone) {
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "a symbolic link" : "another spelling");
        World world;
        world.project("src").inStep("a.c").inStep("b.c");
        // This project is put together by hand, since its RCS directory must be that of "src";
        // writing the placeholder creates its working directory.
        world.drives.write("dst/work/.keep", "");
        if (link) std::filesystem::create_directory_symlink(world.rcsPath(""), world.drives.home() + "/dst/rcs");
        DosFlushDirectoryCache();
        // Adds the record without making "dst" current, so the dialog still opens on "src".
        AddProjectRecord("dst", "C:\\dst\\work", link ? "C:\\dst\\rcs" : "c:\\SRC\\RCS", SpecIgnored, "");
        // The sameness must be noticed with and without questions: no overwrite question comes
        // first, and having them off does not let the file be copied over itself and then deleted.
        for (int confirm : {1, 0}) {
            Settings.ConfirmDel = static_cast<std::int16_t>(confirm);
            Ui ui;
            CopyAll(ui, true, true, [&] {
                ui.onMessage("C:\\src\\rcs\\a.c is the same file in both projects");
                ui.onMessage("C:\\src\\rcs\\b.c is the same file in both projects");
            });
            EXPECT_TRUE(ui.scriptDone());
            EXPECT_EQ(ui.messages().size(), 2u);
            EXPECT_EQ(world.read(world.rcsPath("a.c")), "rcs\n");
            EXPECT_EQ(world.read(world.rcsPath("b.c")), "rcs\n");
        }
        // The working files, in directories of their own, were moved.
        EXPECT_EQ(world.read(world.drives.home() + "/dst/work/a.c"), "work\n");
        EXPECT_FALSE(world.exists(world.workPath("a.c")));
    }
}

// A target project whose directories are the source's the other way round:
// a step that finds what an earlier step changed finds it as if each file
// had been done in turn, and a moved file is never deleted in its copy's
// place.
TEST(CopyMove, CrossedDirectoriesEndAsIfEachFileWereDoneInTurn) {
    const struct {
        const char* what;
        const char* targetRcs;
        const char* targetWork;
        std::map<std::string, std::string> after;  // "" for gone
    } cases[] = {
        // The RCS file leaves src/rcs, and the working file takes its place.
        {"target working directory = source RCS directory", "C:\\dst\\rcs", "C:\\src\\rcs",
         {{"dst/rcs/a.c", "rcs\n"}, {"src/rcs/a.c", "work\n"}, {"src/work/a.c", ""}}},
        // The RCS file replaces the working file, which then moves on as it is.
        {"target RCS directory = source working directory", "C:\\src\\work", "C:\\dst\\work",
         {{"src/work/a.c", ""}, {"dst/work/a.c", "rcs\n"}, {"src/rcs/a.c", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.project("src").inStep("a.c");
        world.drives.write("dst/rcs/.keep", "");
        world.drives.write("dst/work/.keep", "");
        AddProjectRecord("dst", c.targetWork, c.targetRcs, SpecIgnored, "");
        Settings.ConfirmDel = 0;
        Ui ui;
        CopyAll(ui, true, true);
        EXPECT_TRUE(ui.messages().empty());
        for (const auto& [path, text] : c.after) {
            const std::string host = world.drives.home() + "/" + path;
            EXPECT_EQ(world.exists(host), !text.empty()) << path;
            if (!text.empty()) {
                EXPECT_EQ(world.read(host), text) << path;
            }
        }
    }
}

// A target file that differs from the source's name in case alone is
// another file: it is neither asked about nor replaced.
TEST(CopyMove, AFileOfTheNameInOtherLettersIsNotReplaced) {
    TwoProjects world;
    world.rcsFile("Makefile").workFile("Makefile").rcsFile("z.c");
    world.drives.write("dst/rcs/MAKEFILE", "theirs");
    DosFlushDirectoryCache();
    // With questions off an existing target is normally replaced unasked, so the refusal here
    // comes from the differing case and not from an answer.
    Settings.ConfirmDel = 0;
    Ui ui;
    // The refusal covers the working file as well, though nothing is in its way, but not the run:
    // z.c is still copied.
    CopyAll(ui, false, true, [&] { ui.onMessage("C:\\src\\rcs\\Makefile is not copied"); });
    EXPECT_TRUE(ui.scriptDone());
    EXPECT_EQ(world.read(world.in("dst/rcs", "MAKEFILE")), "theirs");
    EXPECT_FALSE(world.exists(world.in("dst/work", "Makefile")));
    EXPECT_TRUE(world.exists(world.in("dst/rcs", "z.c")));
}

// With GNU RCS: a file copied with its working file checks out in the
// other project, and a moved one is gone from the first.
TEST(CopyMove, ACopiedFileChecksOutInTheOtherProject) {
    TwoProjects world;
    world.rcsFile("a.c", BaseTime, RcsFileText(2)).workFile("a.c", BaseTime, "line 2\n");
    world.rcsFile("b.c", BaseTime, RcsFileText(1));
    SetWritable(world.rcsPath("a.c"), false);
    Settings.ConfirmEmptySuggest = 0;
    Ui ui;
    OpenCopyMove(ui, [](Dialog& d) {
        d.doubleClick(AvailableList, "a.c");
        d.click(IDOK);
    });
    OpenCopyMove(ui, [](Dialog& d) {
        // The first dialog copied a.c, so both files are still listed here; only b.c is chosen and
        // moved.
        d.doubleClick(AvailableList, "b.c");
        d.click(MoveRadio);
        d.click(IDOK);
    });
    EXPECT_FALSE(world.exists(world.rcsPath("b.c")));
    // Name and directories of the current project are separate globals and have to be changed
    // together, or the check-out would mix two projects.
    CurrentProject = "dst";
    CurrentWorkDir = "C:\\dst\\work";
    CurrentRcsDir = "C:\\dst\\rcs";
    std::filesystem::remove(world.in("dst/work", "a.c"));
    DosFlushDirectoryCache();
    OpenCheckOut(ui, [](Dialog& d) {
        EXPECT_EQ(d.items(SelectedList), (Items{"a.c", "b.c"}));
        d.type(RevisionField, "1.1");
        d.click(IDOK);
    });
    EXPECT_EQ(world.read(world.in("dst/work", "a.c")), "line 1\n");
    EXPECT_EQ(world.read(world.in("dst/work", "b.c")), "line 1\n");
    EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
