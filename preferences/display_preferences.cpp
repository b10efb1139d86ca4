// The Display preferences: the viewer's tab stops and font, the icon
// animation, the history listing's default, the runner's window and the
// program that shows two texts side by side.
#include <array>
#include <string>

#include "preferences/preference_boxes.h"
#include "preferences/preference_dialogs.h"
#include "services/controls.h"
#include "services/dialog_services.h"
#include "services/program.h"
#include "viewer/text_viewer.h"

namespace {

using namespace PreferenceControls;

// The icon box first: OK stores the others as they stand, and the icon
// setting only with its timer.
constexpr std::array<PreferenceBox, 3> DisplayBoxes = {{
    {AnimatedIconBox, &SettingsRecord::AnimatedIcon},
    {LongListBox, &SettingsRecord::DefLongList},
    {RunDosAsIconBox, &SettingsRecord::RunDosAsIcon},
}};
constexpr std::span<const PreferenceBox> StoredAtOnce = std::span(DisplayBoxes).subspan<1>();

// The font shown selected in the combo box; FontName takes it at OK.
std::string ChosenFont;

std::string ComboEntry(HWND dialog, LRESULT index) {
    return ComboBoxText(GetDlgItem(dialog, FontCombo), index);
}

LRESULT FindFontEntry(HWND dialog, const std::string& name) {
    return SendDlgItemMessage(dialog, FontCombo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(name.c_str()));
}

// The entry of FontName by the combo box's prefix search, taken only when
// it is that very name: a shortened or empty FontName would otherwise show
// a font the viewer does not use (the viewer knows whole names only). A
// name of no entry gives way to the table's first font.
void SelectFontName(HWND dialog) {
    LRESULT index = FindFontEntry(dialog, Settings.FontName);
    if (index < 0 || CompareProjectNames(ComboEntry(dialog, index), Settings.FontName) != 0) {
        Settings.FontName = FontNameByIndex(0);
        index = FindFontEntry(dialog, Settings.FontName);
    }
    SendDlgItemMessage(dialog, FontCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ChosenFont = ComboEntry(dialog, index);
}

void OnInitDialog(HWND dialog) {
    SetDlgItemText(dialog, TabStopEdit, Settings.TabStop.c_str());
    SendDlgItemMessage(dialog, TabStopEdit, EM_LIMITTEXT, TabStopLimit, 0);
    ShowPreferenceBoxes(dialog, DisplayBoxes);
    SetDlgItemText(dialog, CompareProgramEdit, Settings.CompareProgram.c_str());
    SendDlgItemMessage(dialog, CompareProgramEdit, EM_LIMITTEXT, CompareProgramLimit, 0);
    for (int i = 0; i < FontCount(); ++i) {
        std::string name = FontNameByIndex(i);
        SendDlgItemMessage(dialog, FontCombo, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(name.c_str()));
    }
    SelectFontName(dialog);
}

// An open viewer shows the font at once; Cancel gives it FontName's back.
void ShowFontInViewer(const std::string& name) {
    if (ViewerTextControl != 0) ApplyViewerFont(ViewerTextControl, name);
}

void OnPickFont(HWND dialog) {
    LRESULT index = SendDlgItemMessage(dialog, FontCombo, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    ChosenFont = ComboEntry(dialog, index);
    ShowFontInViewer(ChosenFont);
}

// Starts or stops the main window's icon timer as box 140 asks; false when
// no timer was left (the user has been told).
bool SwitchIconAnimation(HWND dialog) {
    const bool wanted = IsDlgButtonChecked(dialog, AnimatedIconBox) != 0;
    if (wanted && !Settings.AnimatedIcon) {
        if (SetTimer(MainWindow, IconTimerId, IconTimerPeriod) == 0) {
            ShowMessage(dialog, MB_ICONASTERISK, "Out of timers.");
            return false;
        }
        Settings.AnimatedIcon = 1;
    } else if (!wanted && Settings.AnimatedIcon) {
        KillTimer(MainWindow, IconTimerId);
        Settings.AnimatedIcon = 0;
    }
    return true;
}

void OnOk(HWND dialog) {
    Settings.TabStop = GetDlgItemString(dialog, TabStopEdit, TabStopLimit);
    if (ViewerTextControl != 0) ApplyViewerTabStops(ViewerTextControl, Settings.TabStop);
    StorePreferenceBoxes(dialog, StoredAtOnce);
    // Without a timer the dialog stays open: the user may uncheck the box.
    if (!SwitchIconAnimation(dialog)) return;
    Settings.FontName = ChosenFont;
    Settings.CompareProgram = GetDlgItemString(dialog, CompareProgramEdit, CompareProgramLimit);
    PreferencesDirty = true;
    EndDialog(dialog, 1);
}

}  // namespace

BOOL PREFDISPLAYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const auto packed = static_cast<std::uintptr_t>(lParam);
        switch (id) {
        case FontCombo:
            if (HIWORD(packed) != CBN_SELCHANGE && HIWORD(packed) != CBN_DBLCLK) break;
            OnPickFont(dialog);
            return TRUE;
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            ShowFontInViewer(Settings.FontName);
            EndDialog(dialog, 0);
            return TRUE;
        case IDHELP:
            ShowPreferencesHelp(dialog);
            return TRUE;
        default:
            break;
        }
        if (HIWORD(packed) == BN_CLICKED &&
            TogglePreferenceBox(dialog, DisplayBoxes, id, LOWORD(packed)))
            return TRUE;
        break;
    }
    default:
        break;
    }
    return FALSE;
}
