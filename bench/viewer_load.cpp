// The text viewer's figures: from the call to the viewer shown and painted
// with a report of 65,534 bytes loaded, for a report of lines and for one
// of a single line. The floor, in the same run and in turns: a bare dialog
// of the layer with one multi-line edit of the viewer's size, given the
// same text and shown and painted the same way, which is what any window
// showing that text costs; the difference is the viewer's own (reading the
// file, its menu, its font, what it does to the text).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "viewer/text_viewer.h"

namespace {

using bench::Clock;
using bench::Rounds;

constexpr UINT Shown = WM_USER + 1;
constexpr int Runs = 15;
constexpr int TextField = 150;

// The floor's window: the viewer's size, one edit of the viewer's styles.
const char* Script = R"(
BenchText DIALOG 10, 10, 400, 252
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Report"
FONT 8, "Helv"
BEGIN
  CONTROL "", 150, "EDIT", ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 4, 4, 392, 212
END
)";

Clock::time_point shownAt;
std::string floorText;

// Told when on the screen: the message posted at the opening comes once
// the window has been shown and painted.
BOOL Finish(HWND dialog, UINT message) {
    if (message != Shown) return FALSE;
    shownAt = Clock::now();
    EndDialog(dialog, IDOK);
    return TRUE;
}

BOOL TimedViewer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Finish(dialog, message)) return TRUE;
    BOOL result = EDITWINDOWDLGPROC(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) PostMessage(dialog, Shown, 0, 0);
    return result;
}

BOOL TimedFloor(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (Finish(dialog, message)) return TRUE;
    if (message != WM_INITDIALOG) return FALSE;
    SetWindowText(GetDlgItem(dialog, TextField), floorText.c_str());
    PostMessage(dialog, Shown, 0, 0);
    return TRUE;
}

template <typename Open>
void Once(Rounds* rounds, Open open) {
    const Clock::time_point start = Clock::now();
    open();
    rounds->add(std::chrono::duration<double, std::milli>(shownAt - start).count());
}

void Measure(const std::string& root, const char* name, const std::string& bytes, const char* label) {
    std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    DosFlushDirectoryCache();
    floorText = bytes;
    const ViewerInputs inputs{std::string("C:\\") + name, "Report", "Diff"};
    Rounds viewer, floor;
    for (int i = 0; i < Runs; ++i) {
        Once(&viewer, [&] {
            DialogBoxParam(GetAppInstance(), ViewerTemplate, 0, TimedViewer, reinterpret_cast<LPARAM>(&inputs));
        });
        Once(&floor, [] { DialogBox(GetAppInstance(), "BenchText", 0, TimedFloor); });
    }
    bench::Print(std::string("viewer shown: ") + label, viewer, floor, "a bare window of one edit given the text");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string error;
    if (!InitApplication(&argc, argv, "bench_viewer_load", &error)) {
        std::fprintf(stderr, "bench_viewer_load: %s\n", error.c_str());
        return 1;
    }
    ResourceError scriptError;
    if (!AddResourceScript(Script, "bench_viewer_load.rc", &scriptError)) {
        std::fprintf(stderr, "bench_viewer_load: %s\n", scriptError.text().c_str());
        return 1;
    }
    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/qm-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return 1;
    std::string root = buffer.data();
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    DosReset();

    // A log as rlog writes it: lines of up to 70 characters, LF line ends.
    std::string log;
    for (int i = 0; log.size() < 65534; ++i)
        log += "revision 1." + std::to_string(i) + "\ndate: 2024/01/02 10:11:12;  author: someone;  state: Exp;  lines: +1 -0\n";
    log.resize(65534);
    Measure(root, "lines.tmp", log, "64 KB report of lines");
    Measure(root, "oneline.tmp", std::string(65534, 'x'), "64 KB report of one line");

    std::filesystem::remove_all(root);
    return 0;
}
