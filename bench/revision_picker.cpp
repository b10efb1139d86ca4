// The revision list's figures on an RCS file of 10,000 revisions, each with
// a log of a few lines and a symbolic name on every tenth (written here in
// GNU RCS's layout, which rlog reads back before anything is timed): the
// whole file read and its revisions listed, and from the click on "..."
// to the list shown and filled in the dialog. Minima and medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "operations/contents.h"
#include "operations/operation_dialog.h"
#include "operations/revision_picker.h"
#include "runner/revision_list.h"
#include "services/dialog_services.h"
#include "tests/support/world.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Revisions = 10000;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void ReportFigures(const std::string& what, std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    std::printf("%-44s %14.2f ms\n", (what + " (min)").c_str(), figures.front());
    std::printf("%-44s %14.2f ms\n", (what + " (median)").c_str(), figures[figures.size() / 2]);
    std::fflush(stdout);
}

// 1.1 to 1.10000 on the trunk, as ci writes them: the newest first among
// the headers, its whole text, the others as edit scripts.
std::string RcsFileText() {
    std::string text = "head\t1." + std::to_string(Revisions) + ";\naccess;\nsymbols";
    for (int r = Revisions; r >= 1; --r)
        if (r % 10 == 0) text += "\n\trel" + std::to_string(r) + ":1." + std::to_string(r);
    text += ";\nlocks; strict;\ncomment\t@# @;\n\n\n";
    for (int r = Revisions; r >= 1; --r) {
        const int minute = r % 60, hour = (r / 60) % 24, day = 1 + (r / 1440) % 28, month = 1 + r / 40320;
        char date[32];
        std::snprintf(date, sizeof date, "2020.%02d.%02d.%02d.%02d.00", month, day, hour, minute);
        text += "1." + std::to_string(r) + "\ndate\t" + date + ";\tauthor ann;\tstate Exp;\nbranches;\nnext\t" +
                (r > 1 ? "1." + std::to_string(r - 1) : std::string()) + ";\n\n";
    }
    text += "\ndesc\n@the file\n@\n\n";
    for (int r = Revisions; r >= 1; --r) {
        text += "\n1." + std::to_string(r) + "\nlog\n@Change " + std::to_string(r) +
                ": the second line of the log\nand a third, with @@ in it\n@\ntext\n@";
        text += r == Revisions ? std::string("line\n") : "d1 1\na1 1\nline " + std::to_string(r) + "\n";
        text += "@\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    testdriver::InitTestApplication(&argc, argv);
    World world;
    world.project("bench");
    {
        std::ofstream(world.rcsPath("big.c"), std::ios::binary) << RcsFileText();
    }
    const std::string copy = world.drives.root() + "/big.c,v";
    std::filesystem::copy_file(world.rcsPath("big.c"), copy);
    if (std::system(("rlog -h '" + copy + "' >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "bench_revision_picker: rlog does not read the file\n");
        return 1;
    }
    DosFlushDirectoryCache();

    std::vector<double> reads;
    for (int i = 0; i < 9; ++i) {
        std::vector<RcsRevisionEntry> revisions;
        std::string problem;
        const Clock::time_point start = Clock::now();
        if (!ReadRevisionList("C:\\bench\\rcs\\big.c", &revisions, &problem) || revisions.size() != Revisions) {
            std::fprintf(stderr, "bench_revision_picker: %s\n", problem.c_str());
            return 1;
        }
        reads.push_back(Milliseconds(start, Clock::now()));
    }
    ReportFigures("revision list: 10,000 revisions read", reads);

    std::vector<double> shown;
    for (int i = 0; i < 9; ++i) {
        Ui ui;
        Clock::time_point start, filled;
        std::size_t items = 0;
        ui.onDialog("Contents", [&](Dialog& d) {
            d.select(AvailableList, "big.c");
            ui.onDialog("RevisionPicker", [&](Dialog& p) {
                filled = Clock::now();
                items = p.items(RevisionPickerList).size();
                p.click(IDCANCEL);
            });
            start = Clock::now();
            d.click(PickRevisionButton);
            d.click(IDCANCEL);
        });
        ModalDialog(GetAppInstance(), "Contents", 0, CONTENTSDLGPROC);
        if (!ui.scriptDone() || items != Revisions) {
            std::fprintf(stderr, "bench_revision_picker: the list did not show the %d revisions\n", Revisions);
            return 1;
        }
        shown.push_back(Milliseconds(start, filled));
    }
    ReportFigures("revision list: dialog shown and filled", shown);
    return 0;
}
