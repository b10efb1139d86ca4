// List box figures: sorted insertion and deletion with redrawing off, and a
// directory of 10,000 files listed into a list box.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/resources.h"
#include "platform/windows.h"

namespace {

const char* Script = R"(
BenchList DIALOG 0, 0, 200, 200
BEGIN
  CONTROL "", 21, "LISTBOX", LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 4, 4, 190, 150
  LTEXT "", 22, 4, 160, 190, 8
END
)";

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void Report(const char* name, double figure, const char* unit) { std::printf("%-44s %14.2f %s\n", name, figure, unit); }

void Settle() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string error;
    if (!InitApplication(&argc, argv, "bench_listbox", &error)) {
        std::fprintf(stderr, "bench_listbox: %s\n", error.c_str());
        return 1;
    }
    ResourceError scriptError;
    if (!AddResourceScript(Script, "bench_listbox.rc", &scriptError)) {
        std::fprintf(stderr, "bench_listbox: %s\n", scriptError.text().c_str());
        return 1;
    }
    HWND dialog = CreateDialog(GetAppInstance(), "BenchList", 0, nullptr);
    ShowWindow(dialog, SW_SHOW);
    Settle();
    HWND list = GetDlgItem(dialog, 21);

    constexpr int Count = 10000;
    std::vector<std::string> names;
    for (int i = 0; i < Count; ++i) names.push_back((i % 2 ? "File" : "file") + std::to_string(i * 7919 % Count) + ".c");
    std::shuffle(names.begin(), names.end(), std::mt19937(42));

    auto start = std::chrono::steady_clock::now();
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (const std::string& name : names) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    for (int i = 0; i < Count; ++i) SendMessage(list, LB_DELETESTRING, 0, 0);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    Settle();
    Report("list box: 10,000 sorted adds + 10,000 deletes", Milliseconds(start), "ms");

    // A directory of 10,000 files as drive C:.
    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/qm-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return 1;
    std::string root = buffer.data();
    for (int i = 0; i < Count; ++i) std::ofstream(root + "/source" + std::to_string(i) + ".c") << "x\n";
    setenv("HOME", root.c_str(), 1);
    DosReset();
    std::string wildcardPath = "C:\\*.*";
    start = std::chrono::steady_clock::now();
    DlgDirList(dialog, wildcardPath, 21, 22, DDL_READWRITE);
    Settle();
    double listing = Milliseconds(start);
    if (SendMessage(list, LB_GETCOUNT, 0, 0) != Count) std::fprintf(stderr, "bench_listbox: listing incomplete\n");
    Report("DlgDirList: a directory of 10,000 files", listing, "ms");

    DestroyWindow(dialog);
    std::filesystem::remove_all(root);
    return 0;
}
