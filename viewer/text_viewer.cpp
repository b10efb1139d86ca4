// The viewer window: its opening, the Edit menu and its commands, the
// first-selection rule, Display preferences, Help and the closing.
#include "viewer/text_viewer.h"

#include "services/dialog_services.h"
#include "services/program.h"
#include "settings/settings_file.h"
#include "viewer/find.h"
#include "viewer/report_window.h"

HWND ViewerTextControl = 0;
bool SelectionClearPending = false;
ViewerHookTable ViewerHooks;

namespace {

// Posted at the opening, so that the offer comes once the viewer shows.
constexpr UINT OfferWholeMessage = WM_USER + 1;

// The Edit popup is the first of the menu bar.
constexpr int EditPopupPosition = 0;

HWND TextControl(HWND dialog) { return GetDlgItem(dialog, ViewerTextId); }

// What a viewer opened without inputs shows: nothing.
const ViewerInputs NoInputs;

const ViewerInputs& InputsOf(HWND dialog) {
    const ViewerInputs* inputs = ViewerInputsOf(dialog);
    return inputs ? *inputs : NoInputs;
}

void OpenViewer(HWND dialog, const ViewerInputs* handed) {
    // The viewer keeps what it was handed for its Help button and the offer.
    SetWindowLongPtr(dialog, DWL_USER, reinterpret_cast<LPARAM>(handed ? handed : &NoInputs));
    const ViewerInputs& inputs = InputsOf(dialog);
    SelectionClearPending = true;
    SetWindowText(dialog, inputs.ViewerTitle.c_str());
    HWND text = TextControl(dialog);
    ViewerTextControl = text;
    SendMessage(text, EM_LIMITTEXT, 0, 0);
    ApplyViewerFont(text, Settings.FontName);
    ApplyViewerTabStops(text, Settings.TabStop);
    // The viewer opens whether or not the file could be loaded.
    LoadFileIntoControl(dialog, text, inputs.ViewerFileName);
    static const HACCEL keys = LoadAccelerators(GetAppInstance(), ViewerTemplate);
    SetDialogAccelerators(dialog, keys);
    if (inputs.OfferWholeReport && ReportFileLength(inputs.ViewerFileName) > LoadedBytesLimit)
        PostMessage(dialog, OfferWholeMessage, 0, 0);
}

// The report the viewer showed the first 65,534 bytes of, whole.
void OfferWhole(HWND dialog) {
    const ViewerInputs& inputs = InputsOf(dialog);
    const std::string question = "The whole report has " + std::to_string(ReportFileLength(inputs.ViewerFileName)) +
                                 " bytes. Open all of it in a report window?";
    if (StyledMessageBox(dialog, question.c_str(), ProductName, MB_YESNO | MB_ICONQUESTION) == IDYES)
        OpenReportWindowOnFile(dialog, inputs.ViewerFileName, inputs.ViewerTitle, inputs.ViewerHelpKeyword);
}

void CloseViewer(HWND dialog) {
    SelectionClearPending = true;
    ViewerTextControl = 0;
    EndDialog(dialog, 1);
}

void EnableItem(HMENU menu, int id, bool enable) {
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void InitEditMenu(HWND dialog) {
    HMENU menu = GetMenu(dialog);
    HWND text = TextControl(dialog);
    EnableItem(menu, ViewerUndoCommand, SendMessage(text, EM_CANUNDO, 0, 0) != 0);
    EnableItem(menu, ViewerPasteCommand, IsClipboardFormatAvailable(CF_TEXT) != 0);
    LRESULT selection = SendMessage(text, EM_GETSEL, 0, 0);
    bool selected = LOWORD(static_cast<std::uintptr_t>(selection)) != HIWORD(static_cast<std::uintptr_t>(selection));
    EnableItem(menu, ViewerCutCommand, selected);
    EnableItem(menu, ViewerCopyCommand, selected);
    EnableItem(menu, ViewerClearCommand, selected);
    EnableItem(menu, ViewerSelectAllCommand, true);
}

// A notification of the text control.
void TextNotification(HWND dialog, WORD notification) {
    if (notification == EN_ERRSPACE) {
        StyledMessageBox(dialog, "Edit control out of space.", ProductName,
                         MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!SelectionClearPending) return;
    // The dialog manager selected the whole text when it gave it the focus.
    SendMessage(TextControl(dialog), EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0));
    SelectionClearPending = false;
}

BOOL Command(HWND dialog, int id, WORD notification) {
    HWND text = TextControl(dialog);
    switch (id) {
    case ViewerTextId:
        TextNotification(dialog, notification);
        return FALSE;
    case ViewerUndoCommand: SendMessage(text, WM_UNDO, 0, 0); return TRUE;
    case ViewerCutCommand: SendMessage(text, WM_CUT, 0, 0); return TRUE;
    case ViewerCopyCommand: SendMessage(text, WM_COPY, 0, 0); return TRUE;
    case ViewerPasteCommand: SendMessage(text, WM_PASTE, 0, 0); return TRUE;
    case ViewerClearCommand: SendMessage(text, WM_CLEAR, 0, 0); return TRUE;
    case ViewerSelectAllCommand:
        SendMessage(text, EM_SETSEL, 0, MAKELPARAM(0, SelectAllEnd));
        return TRUE;
    case FindCommand: FindInWindow(dialog, text); return TRUE;
    case FindNextCommand: FindNextInWindow(dialog, text); return TRUE;
    case ViewerDisplayCommand:
        // The Display preferences work on ViewerTextControl themselves.
        if (ViewerHooks.openDisplayPreferences) ViewerHooks.openDisplayPreferences(dialog);
        return FALSE;
    case IDHELP:
        WinHelp(dialog, HelpFileName, HELP_KEY,
                reinterpret_cast<std::uintptr_t>(InputsOf(dialog).ViewerHelpKeyword.c_str()));
        return TRUE;
    case IDOK:
    case IDCANCEL:
        CloseViewer(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

const ViewerInputs* ViewerInputsOf(HWND viewer) {
    return reinterpret_cast<const ViewerInputs*>(GetWindowLongPtr(viewer, DWL_USER));
}

int OpenTextViewer(HWND owner, const std::string& fileName, const std::string& title,
                   const std::string& helpKeyword, bool offerWholeReport) {
    const ViewerInputs inputs{fileName, title, helpKeyword, offerWholeReport};
    ModalDialog(GetAppInstance(), ViewerTemplate, owner, EDITWINDOWDLGPROC, reinterpret_cast<LPARAM>(&inputs));
    return 1;
}

BOOL EDITWINDOWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OpenViewer(dialog, reinterpret_cast<const ViewerInputs*>(lParam));
        return TRUE;
    case WM_INITMENUPOPUP:
        if (LOWORD(static_cast<std::uintptr_t>(lParam)) == EditPopupPosition &&
            HIWORD(static_cast<std::uintptr_t>(lParam)) == 0)
            InitEditMenu(dialog);
        return FALSE;
    case WM_COMMAND:
        return Command(dialog, LOWORD(wParam), HIWORD(static_cast<std::uintptr_t>(lParam)));
    case OfferWholeMessage:
        OfferWhole(dialog);
        return TRUE;
    case WM_DESTROY:
        // However the viewer went, no one may reach its control any more.
        if (ViewerTextControl == TextControl(dialog)) ViewerTextControl = 0;
        return FALSE;
    default:
        return FALSE;
    }
}
