// The user lock list of 1,000 selected RCS files beside the plain reads of
// their first 4 KB, and Copy of 1,000 small RCS files with their working
// files into another project beside `cp -p` of the same files.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "operations/copy_move.h"
#include "operations/lock_list.h"
#include "platform/windows.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Files = 1000;
constexpr int Rounds = 5;

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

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

// The floor: open, read the first 4 KB, close, for every file.
double PlainReads(const std::string& rcsDir) {
    char buffer[4096];
    auto start = Clock::now();
    for (int i = 0; i < Files; ++i) {
        int fd = open((rcsDir + "/" + FileName(i)).c_str(), O_RDONLY);
        if (fd < 0) continue;
        if (read(fd, buffer, sizeof buffer) < 0) std::perror("read");
        close(fd);
    }
    return Milliseconds(start);
}

HWND OpenWithAllSelected(const char* templateName, DLGPROC procedure) {
    HWND dialog = CreateDialog(GetAppInstance(), templateName, 0, procedure);
    SendMessage(dialog, WM_COMMAND, SelectAllButton,
                MAKELPARAM(GetDlgItem(dialog, SelectAllButton), BN_CLICKED));
    return dialog;
}

void Print(const std::string& name, double figure, const char* unit) {
    std::printf("%-44s %14.2f %s\n", name.c_str(), figure, unit);
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = std::filesystem::temp_directory_path() /
                       ("bench_file_operations." + std::to_string(getpid()));
    const std::string home = root + "/home";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(root + "/config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    DosReset();
    std::string error;
    if (!InitApplication(&argc, argv, "bench_file_operations", &error)) {
        std::fprintf(stderr, "bench_file_operations: %s\n", error.c_str());
        return 1;
    }
    Settings.ConfirmDel = 0;
    MakeProject(home, "src", true);
    CurrentProject = "src";
    CurrentWorkDir = "C:\\src\\work";
    CurrentRcsDir = "C:\\src\\rcs";

    // The lock list, best of a few rounds, each beside its own floor.
    HWND lockList = OpenWithAllSelected("LockList", LOCKLISTDLGPROC);
    double list = 1e9, floor = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        floor = std::min(floor, PlainReads(home + "/src/rcs"));
        auto start = Clock::now();
        WriteLockList(GetDlgItem(lockList, SelectedList), CurrentRcsDir, CurrentWorkDir);
        list = std::min(list, Milliseconds(start));
    }
    DestroyWindow(lockList);
    Print("lock list 1000: plain reads of the first 4 KB", floor, "ms");
    Print("lock list 1000: write the lock list", list, "ms");
    Print("lock list 1000: lock list / plain reads", list / floor, "x");

    // Copy into a fresh project each round, through the dialog's OK.
    double copy = 1e9, cp = 1e9;
    for (int round = 0; round < 3; ++round) {
        const std::string target = "dst" + std::to_string(round);
        MakeProject(home, target, false);
        HWND dialog = OpenWithAllSelected("CopyMove", COPYMOVEDLGPROC);
        int index = static_cast<int>(SendDlgItemMessage(dialog, TargetProjectCombo, CB_FINDSTRINGEXACT,
                                                        static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(target.c_str())));
        SendDlgItemMessage(dialog, TargetProjectCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessage(dialog, WM_COMMAND, TargetProjectCombo,
                    MAKELPARAM(GetDlgItem(dialog, TargetProjectCombo), CBN_SELCHANGE));
        sync();
        auto start = Clock::now();
        SendMessage(dialog, WM_COMMAND, IDOK, MAKELPARAM(GetDlgItem(dialog, IDOK), BN_CLICKED));
        copy = std::min(copy, Milliseconds(start));
        if (IsWindow(dialog)) DestroyWindow(dialog);
        if (!std::filesystem::exists(home + "/" + target + "/work/" + FileName(Files - 1)))
            std::fprintf(stderr, "bench_file_operations: the copy into %s is not complete\n",
                         target.c_str());

        const std::string plain = root + "/cp" + std::to_string(round);
        std::filesystem::create_directories(plain + "/rcs");
        std::filesystem::create_directories(plain + "/work");
        const std::string command = "cp -p " + home + "/src/rcs/* " + plain + "/rcs/ && cp -p " +
                                    home + "/src/work/* " + plain + "/work/";
        sync();
        start = Clock::now();
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "bench_file_operations: cp failed\n");
        cp = std::min(cp, Milliseconds(start));
    }
    Print("copy 1000 with working files: cp -p", cp, "ms");
    Print("copy 1000 with working files: Copy/Move", copy, "ms");
    Print("copy 1000 with working files: Copy / cp -p", copy / cp, "x");
    std::filesystem::remove_all(root);
    return 0;
}
