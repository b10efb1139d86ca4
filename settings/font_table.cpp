#include "settings/settings_file.h"

const FontEntry FontTable[FontTableSize] = {
    {"Courier", ANSI_FIXED_FONT},
    {"Helvetica", ANSI_VAR_FONT},
    {"Terminal", OEM_FIXED_FONT},
    {"System", SYSTEM_FONT},
    // The fixed-pitch system font, whatever the name suggests.
    {"System Proportional", SYSTEM_FIXED_FONT},
};

int FontCount() { return FontTableSize; }

std::string FontNameByIndex(int index) {
    if (index < 0 || index >= FontTableSize)
        return std::string();
    return FontTable[index].Name;
}

int FontIdByName(const std::string& name) {
    for (const FontEntry& entry : FontTable) {
        // The same comparison without regard to case as for project names.
        if (CompareProjectNames(entry.Name, name) == 0)
            return entry.StockFont;
    }
    return FontTable[0].StockFont;
}
