// The file operations the program does itself, each beside its floor in the
// same run, rounds in turns:
// - the user lock list of 1,000 selected RCS files, beside the plain reads
//   of their first 4 KB and beside `rlog -L -h` over the same files;
// - Copy and Move of 1,000 RCS files with their working files into another
//   project through the dialog's OK, beside `cp -p` (and `cp -p` with `rm`
//   of the sources) of the same files; without a display, and again on a
//   display of the benchmark's own (Xvfb), the dialog shown, where every
//   cursor change is a request to the X server.
// Each round starts from a disk with nothing left to write (sync), so that
// no figure pays for another's write-back.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "operations/copy_move.h"
#include "operations/lock_list.h"
#include "platform/windows.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"
#include "tests/support/harbel_display.h"

namespace {

using bench::Rounds;
constexpr int Files = 1000;
constexpr int LockRounds = 5;
constexpr int CopyRounds = 7;

std::string FileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d.c", i);
    return name;
}

void Write(const std::string& path, const std::string& text) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

// An RCS file as GNU RCS writes it, with a few symbolic names, two
// revisions and a lock on every third file.
std::string RcsText(int i) {
    std::string text = "head\t1.2;\naccess;\nsymbols\n\trel2:1.2\n\trel1:1.1;\nlocks";
    // Files 0, 3, 6 and so on up to 999 carry ann's lock on 1.2, which makes 334 of the 1,000.
    text += i % 3 == 0 ? "\n\tann:1.2; strict;\n" : "; strict;\n";
    text += "comment\t@# @;\n\n\n1.2\ndate\t2023.11.14.22.13.20;\tauthor ann;\tstate Exp;\n"
            "branches;\nnext\t1.1;\n\n1.1\ndate\t2023.11.14.22.13.10;\tauthor ann;\tstate Exp;\n"
            "branches;\nnext\t;\n\n\ndesc\n@@\n\n\n1.2\nlog\n@second@\ntext\n@";
    text += std::string(600, 'x') + "\n@\n\n\n1.1\nlog\n@first@\ntext\n@d1 1\na1 1\nold\n@\n";
    return text;
}

void MakeProject(const std::string& home, const std::string& project, bool withFiles) {
    std::filesystem::create_directories(home + "/" + project + "/work");
    std::filesystem::create_directories(home + "/" + project + "/rcs");
    AddProjectRecord(project, "C:\\" + project + "\\work", "C:\\" + project + "\\rcs", SpecIgnored, "");
    if (!withFiles) return;
    for (int i = 0; i < Files; ++i) {
        Write(home + "/" + project + "/rcs/" + FileName(i), RcsText(i));
        Write(home + "/" + project + "/work/" + FileName(i), std::string(800, 'w'));
    }
}

// Runs a command line through the shell, its output thrown away. rlog -L
// ends with a failure status for files without locks.
void Shell(const std::string& command, bool mayFail = false) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0 && !mayFail)
        std::fprintf(stderr, "bench_file_operations: %.60s... failed\n", command.c_str());
}

// The first floor of the lock list: open, read the first 4 KB, close.
void PlainReads(const std::string& rcsDir) {
    char buffer[4096];
    for (int i = 0; i < Files; ++i) {
        int fd = open((rcsDir + "/" + FileName(i)).c_str(), O_RDONLY);
        if (fd < 0) continue;
        if (read(fd, buffer, sizeof buffer) < 0) std::perror("read");
        close(fd);
    }
}

HWND OpenWithAllSelected(const char* templateName, DLGPROC procedure, bool shown) {
    HWND dialog = CreateDialog(GetAppInstance(), templateName, 0, procedure);
    if (shown) {
        ShowWindow(dialog, SW_SHOW);
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    SendMessage(dialog, WM_COMMAND, SelectAllButton, MAKELPARAM(GetDlgItem(dialog, SelectAllButton), BN_CLICKED));
    return dialog;
}

void LockList(const std::string& home) {
    HWND lockList = OpenWithAllSelected("LockList", LOCKLISTDLGPROC, false);
    std::string rlog = "rlog -L -h";
    for (int i = 0; i < Files; ++i) rlog += " " + home + "/src/rcs/" + FileName(i);
    Rounds list, reads, rlogs;
    for (int round = 0; round < LockRounds; ++round) {
        reads.time([&] { PlainReads(home + "/src/rcs"); });
        rlogs.time([&] { Shell(rlog, true); });
        list.time([&] { WriteLockList(GetDlgItem(lockList, SelectedList), CurrentRcsDir, CurrentWorkDir); });
    }
    DestroyWindow(lockList);
    bench::Print("lock list 1000: write the lock list", list, reads, "open + read 4 KB + close a file");
    bench::Print("lock list 1000: write the lock list", list, rlogs, "rlog -L -h over the files");
}

// Copy or Move of every file of "src" (or of a fresh copy of it) into a
// fresh project, through the dialog's OK; false when it did not land whole.
bool CopyThroughDialog(const std::string& home, const std::string& source, const std::string& target, bool move,
                       bool shown, Rounds* rounds) {
    CurrentProject = source;
    CurrentWorkDir = "C:\\" + source + "\\work";
    CurrentRcsDir = "C:\\" + source + "\\rcs";
    HWND dialog = OpenWithAllSelected("CopyMove", COPYMOVEDLGPROC, shown);
    const int index = static_cast<int>(SendDlgItemMessage(dialog, TargetProjectCombo, CB_FINDSTRINGEXACT,
                                                          static_cast<WPARAM>(-1),
                                                          reinterpret_cast<LPARAM>(target.c_str())));
    SendDlgItemMessage(dialog, TargetProjectCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dialog, WM_COMMAND, TargetProjectCombo, MAKELPARAM(GetDlgItem(dialog, TargetProjectCombo), CBN_SELCHANGE));
    if (move) SendMessage(dialog, WM_COMMAND, MoveRadio, MAKELPARAM(GetDlgItem(dialog, MoveRadio), BN_CLICKED));
    sync();
    rounds->time([&] { SendMessage(dialog, WM_COMMAND, IDOK, MAKELPARAM(GetDlgItem(dialog, IDOK), BN_CLICKED)); });
    if (IsWindow(dialog)) DestroyWindow(dialog);
    const std::string last = "/" + FileName(Files - 1);
    const bool landed = std::filesystem::exists(home + "/" + target + "/work" + last) &&
                        std::filesystem::exists(home + "/" + target + "/rcs" + last) &&
                        (!move || !std::filesystem::exists(home + "/" + source + "/rcs" + last));
    if (!landed) std::fprintf(stderr, "bench_file_operations: the copy into %s is not complete\n", target.c_str());
    return landed;
}

void CopyAndMove(const std::string& root, const std::string& home, bool shown) {
    const std::string how = shown ? " (dialog shown on a display)" : "";
    Rounds copy, move, cp, cpRm;
    for (int round = 0; round < CopyRounds; ++round) {
        const std::string n = std::to_string(round) + (shown ? "x" : "");
        // cp -p of the same files into a fresh pair of directories.
        const std::string plain = root + "/cp" + n;
        std::filesystem::create_directories(plain + "/rcs");
        std::filesystem::create_directories(plain + "/work");
        sync();
        cp.time([&] {
            Shell("cp -p " + home + "/src/rcs/* " + plain + "/rcs/ && cp -p " + home + "/src/work/* " + plain + "/work/");
        });
        MakeProject(home, "dst" + n, false);
        CopyThroughDialog(home, "src", "dst" + n, false, shown, &copy);
        // Move's source: a fresh copy of "src", made outside the figures.
        const std::string from = "mv" + n;
        MakeProject(home, from, false);
        Shell("cp -p " + home + "/src/rcs/* " + home + "/" + from + "/rcs/ && cp -p " + home + "/src/work/* " + home +
              "/" + from + "/work/");
        MakeProject(home, "mdst" + n, false);
        CopyThroughDialog(home, from, "mdst" + n, true, shown, &move);
        // Move's floor: cp -p of the files it moved, then rm of them.
        const std::string moved = root + "/cpm" + n;
        std::filesystem::create_directories(moved + "/rcs");
        std::filesystem::create_directories(moved + "/work");
        sync();
        cpRm.time([&] {
            Shell("cp -p " + home + "/mdst" + n + "/rcs/* " + moved + "/rcs/ && cp -p " + home + "/mdst" + n +
                  "/work/* " + moved + "/work/ && rm " + home + "/mdst" + n + "/rcs/* " + home + "/mdst" + n + "/work/*");
        });
    }
    bench::Print("copy 1000 with working files" + how, copy, cp, "cp -p of the same files");
    bench::Print("move 1000 with working files" + how, move, cpRm, "cp -p and rm of the same files");
}

// The figures on a display: this program again, on an Xvfb of its own.
void OnDisplay() {
    VirtualDisplay display;
    if (!display.ready()) {
        bench::Note("(copy through the dialog on a display: not measured, no Xvfb)");
        return;
    }
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", display.name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execl("/proc/self/exe", "bench_file_operations", "--on-display", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        bench::Note("(copy through the dialog on a display: the run on the display failed)");
}

}  // namespace

int main(int argc, char** argv) {
    const bool onDisplay = argc > 1 && std::strcmp(argv[1], "--on-display") == 0;
    std::string root = std::filesystem::temp_directory_path() /
                       ("bench_file_operations." + std::to_string(getpid()));
    const std::string home = root + "/home";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(root + "/config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    if (!onDisplay) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    DosReset();
    std::string error;
    int qtArgc = 1;
    if (!InitApplication(&qtArgc, argv, "bench_file_operations", &error)) {
        std::fprintf(stderr, "bench_file_operations: %s\n", error.c_str());
        return 1;
    }
    Settings.ConfirmDel = 0;
    MakeProject(home, "src", true);
    CurrentProject = "src";
    CurrentWorkDir = "C:\\src\\work";
    CurrentRcsDir = "C:\\src\\rcs";
    if (!onDisplay) LockList(home);
    CopyAndMove(root, home, onDisplay);
    std::filesystem::remove_all(root);
    if (!onDisplay) OnDisplay();
    return 0;
}
