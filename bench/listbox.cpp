// List box figures: per-item costs of what the dialogs do to a sorted list
// with redrawing off (sorted adds in the order a directory listing gives
// and in random order, reading every item as LB_GETTEXTLEN and LB_GETTEXT,
// deleting from the end and from the front, moving every item to another
// list), at 10,000, 100,000 and 1,000,000 items, and 1,000,000 beside
// 10,000. The floor of each, in the same round: the same done to a
// std::multiset of the same names in the list's order (a sorted store
// without indexes, which any list must at least be). And a directory of
// 10,000 files listed into a list box, beside the layer's sorted listing
// of the same directory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <strings.h>
#include <unistd.h>

#include "bench/figures.h"
#include "platform/kernel.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace {

const char* Script = R"(
BenchList DIALOG 0, 0, 200, 200
BEGIN
  CONTROL "", 21, "LISTBOX", LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 4, 4, 92, 150
  CONTROL "", 23, "LISTBOX", LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 100, 4, 92, 150
  LTEXT "", 22, 4, 160, 190, 8
END
)";

using Clock = std::chrono::steady_clock;

double Nanoseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::nano>(Clock::now() - since).count();
}

void Settle() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

LPARAM Text(const std::string& text) { return reinterpret_cast<LPARAM>(text.c_str()); }

// An item's text as the dialogs read it: its length, then the text.
std::string ReadItem(HWND list, int index) {
    LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

enum Figure { ListingOrderAdd, RandomOrderAdd, ReadEvery, DeleteFromEnd, MoveEvery, DeleteFromFront, FigureCount };
const char* FigureNames[FigureCount] = {"add in listing order", "add in random order", "read every item",
                                        "delete from the end",  "move every item",     "delete from the front"};

struct Caseless {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
using Store = std::multiset<std::string, Caseless>;

// The nanoseconds per item of each figure, and of its floor.
struct PerItem {
    std::vector<double> list = std::vector<double>(FigureCount), floor = std::vector<double>(FigureCount);
};

// The floors of one round: the same steps on two multisets.
std::vector<double> FloorRound(const struct Names& names);

struct Names {
    std::vector<std::string> listing;  // byte order, as a directory listing gives them
    std::vector<std::string> random;
    std::vector<std::string> sorted;   // the list's own order
};

// One round at one size: the nanoseconds per item of each figure.
std::vector<double> Round(HWND list, HWND other, const Names& names) {
    const int count = static_cast<int>(names.random.size());
    std::vector<double> perItem(FigureCount);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(other, WM_SETREDRAW, FALSE, 0);

    auto start = Clock::now();
    for (const std::string& name : names.listing) SendMessage(list, LB_ADDSTRING, 0, Text(name));
    perItem[ListingOrderAdd] = Nanoseconds(start) / count;
    SendMessage(list, LB_RESETCONTENT, 0, 0);

    start = Clock::now();
    for (const std::string& name : names.random) SendMessage(list, LB_ADDSTRING, 0, Text(name));
    perItem[RandomOrderAdd] = Nanoseconds(start) / count;

    start = Clock::now();
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) bytes += ReadItem(list, i).size();
    perItem[ReadEvery] = Nanoseconds(start) / count;
    if (bytes == 0) std::fprintf(stderr, "bench_listbox: nothing read\n");

    // Half is deleted from the end (the reverse scans of the dialogs), the
    // rest moved to the other list from the front (Add all), then deleted
    // there from the front.
    const int half = count / 2;
    start = Clock::now();
    for (int i = count - 1; i >= half; --i) SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    perItem[DeleteFromEnd] = Nanoseconds(start) / (count - half);

    start = Clock::now();
    for (int i = 0; i < half; ++i) {
        std::string text = ReadItem(list, 0);
        SendMessage(list, LB_DELETESTRING, 0, 0);
        SendMessage(other, LB_ADDSTRING, 0, Text(text));
    }
    perItem[MoveEvery] = Nanoseconds(start) / half;

    start = Clock::now();
    for (int i = 0; i < half; ++i) SendMessage(other, LB_DELETESTRING, 0, 0);
    perItem[DeleteFromFront] = Nanoseconds(start) / half;

    if (SendMessage(list, LB_GETCOUNT, 0, 0) != 0 || SendMessage(other, LB_GETCOUNT, 0, 0) != 0)
        std::fprintf(stderr, "bench_listbox: lists not emptied\n");
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    SendMessage(other, WM_SETREDRAW, TRUE, 0);
    Settle();
    return perItem;
}

std::vector<double> FloorRound(const Names& names) {
    const int count = static_cast<int>(names.random.size());
    std::vector<double> perItem(FigureCount);
    Store store, otherStore;
    auto start = Clock::now();
    for (const std::string& name : names.listing) store.insert(name);
    perItem[ListingOrderAdd] = Nanoseconds(start) / count;
    store.clear();

    start = Clock::now();
    for (const std::string& name : names.random) store.insert(name);
    perItem[RandomOrderAdd] = Nanoseconds(start) / count;

    start = Clock::now();
    std::size_t bytes = 0;
    for (const std::string& name : store) bytes += std::string(name).size();
    perItem[ReadEvery] = Nanoseconds(start) / count;
    if (bytes == 0) std::fprintf(stderr, "bench_listbox: nothing read\n");

    const int half = count / 2;
    start = Clock::now();
    for (int i = count - 1; i >= half; --i) store.erase(std::prev(store.end()));
    perItem[DeleteFromEnd] = Nanoseconds(start) / (count - half);

    start = Clock::now();
    for (int i = 0; i < half; ++i) {
        std::string text = *store.begin();
        store.erase(store.begin());
        otherStore.insert(text);
    }
    perItem[MoveEvery] = Nanoseconds(start) / half;

    start = Clock::now();
    for (int i = 0; i < half; ++i) otherStore.erase(otherStore.begin());
    perItem[DeleteFromFront] = Nanoseconds(start) / half;
    return perItem;
}

Names MakeNames(int count) {
    Names names;
    names.random.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) names.random.push_back((i % 2 ? "File" : "file") + std::to_string(i) + ".c");
    std::shuffle(names.random.begin(), names.random.end(), std::mt19937(42));
    names.listing = names.random;
    std::sort(names.listing.begin(), names.listing.end());
    names.sorted = names.random;
    std::stable_sort(names.sorted.begin(), names.sorted.end(),
                     [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    return names;
}

std::string Thousands(int n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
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
    HWND other = GetDlgItem(dialog, 23);

    // The sizes interleaved, so that a busy moment of the machine does not
    // fall on one size alone.
    const int sizes[] = {10000, 100000, 1000000};
    const int rounds = 3;
    std::vector<Names> names;
    for (int size : sizes) names.push_back(MakeNames(size));
    std::vector<std::vector<bench::Rounds>> figures(std::size(sizes), std::vector<bench::Rounds>(FigureCount)),
        floors = figures;
    for (int round = 0; round < rounds; ++round)
        for (std::size_t s = 0; s < std::size(sizes); ++s) {
            const std::vector<double> listed = Round(list, other, names[s]), floor = FloorRound(names[s]);
            for (int f = 0; f < FigureCount; ++f) {
                figures[s][f].add(listed[f]);
                floors[s][f].add(floor[f]);
            }
        }
    for (int f = 0; f < FigureCount; ++f) {
        for (std::size_t s = 0; s < std::size(sizes); ++s)
            bench::Print("list box: " + std::string(FigureNames[f]) + ", " + Thousands(sizes[s]), figures[s][f],
                         floors[s][f], "the same on a std::multiset", "ns/item");
        bench::Print("list box: " + std::string(FigureNames[f]) + ", 1,000,000", figures[2][f], figures[0][f],
                     "the list box at 10,000", "ns/item");
    }

    // A directory of 10,000 files as drive C:.
    constexpr int Count = 10000;
    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/qm-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return 1;
    std::string root = buffer.data();
    for (int i = 0; i < Count; ++i) std::ofstream(root + "/source" + std::to_string(i) + ".c") << "x\n";
    setenv("HOME", root.c_str(), 1);
    DosReset();
    bench::Rounds listing, floor;
    for (int round = 0; round < 5; ++round) {
        std::vector<DosFileInfo> entries;
        DosFlushDirectoryCache();
        floor.time([&] { DosListDirectory("C:\\", &entries); });
        DosFlushDirectoryCache();
        std::string wildcardPath = "C:\\*.*";
        listing.time([&] {
            DlgDirList(dialog, wildcardPath, 21, 22, DDL_READWRITE);
            Settle();
        });
        if (SendMessage(list, LB_GETCOUNT, 0, 0) != Count) std::fprintf(stderr, "bench_listbox: listing incomplete\n");
    }
    bench::Print("DlgDirList: a directory of 10,000 files", listing, floor, "the layer's sorted listing of it");

    DestroyWindow(dialog);
    std::filesystem::remove_all(root);
    return 0;
}
