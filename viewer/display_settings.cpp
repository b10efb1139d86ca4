// The font and the tab stops of a viewer's text, shared with the Display
// preferences.
#include <cctype>

#include "settings/settings_file.h"
#include "viewer/text_viewer.h"

namespace {

// A tab stop interval must fit the 16-bit count of dialog units.
constexpr long MostTabCharacters = 0x7FFF / 4;

}  // namespace

int TabStopDialogUnits(const std::string& tabStop) {
    std::size_t i = 0;
    while (i < tabStop.size() && (tabStop[i] == ' ' || tabStop[i] == '\t')) ++i;
    bool negative = false;
    if (i < tabStop.size() && (tabStop[i] == '-' || tabStop[i] == '+')) negative = tabStop[i++] == '-';
    long characters = 0;
    for (; i < tabStop.size() && std::isdigit(static_cast<unsigned char>(tabStop[i])); ++i)
        if (characters <= MostTabCharacters) characters = characters * 10 + (tabStop[i] - '0');
    if (characters > MostTabCharacters) characters = MostTabCharacters;
    return static_cast<int>((negative ? -characters : characters) * 4);
}

void ApplyViewerFont(HWND control, const std::string& fontName) {
    SendMessage(control, WM_SETFONT, GetStockObject(FontIdByName(fontName)), MAKELPARAM(TRUE, 0));
}

void ApplyViewerTabStops(HWND control, const std::string& tabStop) {
    int units = TabStopDialogUnits(tabStop);
    // No interval (0 or below) leaves the control's own default.
    if (units > 0)
        SendMessage(control, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&units));
    else
        SendMessage(control, EM_SETTABSTOPS, 0, 0);
    InvalidateRect(control, nullptr, TRUE);
}
