/*
 * Defines the program-wide values and two helpers, one for the main title and one that vets file
 * names.
 */
#include "services/program.h"

#include "services/dialog_services.h"

std::string SettingsFileName;
HINSTANCE AppInstance = 0;
HWND MainWindow = 0;

void SetMainTitle(HWND window, const std::string& projectName) {
    std::string title = std::string(ProductName) + " - [" + projectName + "]";
    SetWindowText(window, title.c_str());
}

bool IsBareFileName(const std::string& text) {
    std::string drive, dir, fname, ext;
    DosSplitPath(text, &drive, &dir, &fname, &ext);
    if (!drive.empty() || !dir.empty()) return false;
    if (text.find_first_of("*?") != std::string::npos) return false;
    OFSTRUCT of;
    // OF_PARSE opens nothing: the file need not exist, and there is no handle to close.
    return OpenFile(text.c_str(), &of, OF_PARSE) != HFILE_ERROR;
}
