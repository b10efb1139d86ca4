/*
 * Runs a modal dialog that shows one text whole, taken from memory or from a file read in 1 MiB
 * steps. The opening functions leave the caption, the help keyword and a pointer to the text in
 * file-level variables, as the dialog call passes no creation parameter. WM_INITDIALOG fills the
 * controls from them and records the controls' places, which WM_SIZE then works from and
 * WM_DESTROY drops.
 */
#include "viewer/report_window.h"

#include <array>

#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/settings_file.h"
#include "viewer/find.h"
#include "viewer/text_viewer.h"
#include "viewer/window_layout.h"

namespace {

constexpr int DividerId = IDC_REPORT_DIVIDER;
constexpr std::size_t ReadStep = 1 << 20;

// The window's inputs, for the opening under way.
std::string ReportTitle;
std::string ReportHelpKeyword;
// Points at the caller's string without owning it; while it is null, Open shows an empty text.
const std::string* ReportTextShown = nullptr;

constexpr std::array<TiedControl, 4> ReportLayout = {{
    {ReportTextId, Across::Stretch, Down::Stretch},
    {DividerId, Across::Stretch, Down::Bottom},
    {IDOK, Across::Centre, Down::Bottom},
    {IDHELP, Across::Centre, Down::Bottom},
}};

HWND Text(HWND dialog) { return GetDlgItem(dialog, ReportTextId); }

void Open(HWND dialog) {
    static const HACCEL keys = LoadAccelerators(GetAppInstance(), ReportWindowTemplate);
    SetDialogAccelerators(dialog, keys);
    SetWindowText(dialog, ReportTitle.c_str());
    ApplyViewerFont(Text(dialog), Settings.FontName);
    ApplyViewerTabStops(Text(dialog), Settings.TabStop);
    SetWindowText(Text(dialog), ReportTextShown ? ReportTextShown->c_str() : "");
    TakeWindowLayout(dialog, ReportLayout);
}

}  // namespace

bool ReportWindowCommand(HWND dialog, HWND text, int id, const std::string& helpKeyword) {
    switch (id) {
    case ReportCopyCommand: SendMessage(text, WM_COPY, 0, 0); return true;
    case ReportSelectAllCommand: SendMessage(text, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF)); return true;
    case FindCommand: FindInWindow(dialog, text); return true;
    case FindNextCommand: FindNextInWindow(dialog, text); return true;
    case IDHELP:
        WinHelp(dialog, HelpFileName, HELP_KEY, reinterpret_cast<std::uintptr_t>(helpKeyword.c_str()));
        return true;
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, 1);
        return true;
    default:
        return false;
    }
}

bool ReadWholeFile(const std::string& fileName, std::string* bytes) {
    OFSTRUCT of;
    HFILE file = OpenFile(fileName.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return false;
    bytes->clear();
    std::string chunk(ReadStep, '\0');
    int read = 0;
    // _lread gives 0 at the end of the file and HFILE_ERROR (-1) on failure. Both end the loop,
    // and the return value below tells them apart. A file of 2.5 MiB takes reads of 1, 1 and 0.5
    // MiB, then one of 0. After a failed read the output still holds the bytes got so far.
    while ((read = _lread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
        bytes->append(chunk.data(), static_cast<std::size_t>(read));
    _lclose(file);
    return read == 0;
}

int OpenReportWindow(HWND owner, const std::string& text, const std::string& title,
                     const std::string& helpKeyword) {
    ReportTitle = title;
    ReportHelpKeyword = helpKeyword;
    ReportTextShown = &text;
    // The text is not copied here, so it must stay alive and unchanged until the modal run ends.
    ModalDialog(GetAppInstance(), ReportWindowTemplate, owner, REPORTWINDOWDLGPROC);
    ReportTextShown = nullptr;
    return 1;
}

int OpenReportWindowOnFile(HWND owner, const std::string& fileName, const std::string& title,
                           const std::string& helpKeyword) {
    std::string bytes;
    if (!ReadWholeFile(fileName, &bytes)) {
        ShowMessage(owner, MB_ICONHAND, "Cannot open file %s.", fileName);
        return 0;
    }
    // The converted text is a temporary that lives until this call returns, so the pointer kept to
    // it holds for the whole run.
    return OpenReportWindow(owner, ReportText(bytes.data(), bytes.size()), title, helpKeyword);
}

BOOL REPORTWINDOWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Open(dialog);
        return TRUE;
    case WM_SIZE:
        FollowWindowSize(dialog, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
        return FALSE;
    case WM_COMMAND:
        return ReportWindowCommand(dialog, Text(dialog), LOWORD(wParam), ReportHelpKeyword) ? TRUE : FALSE;
    case WM_DESTROY:
        ForgetWindowLayout(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}
