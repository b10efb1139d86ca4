// What the whole program knows about itself, for every room: its instance
// and main window, the settings file it was started with, the main window's
// title and icon timer, the help file, and the rule for a bare file name.
// Start-up (app/startup.cpp) sets the values; the rooms above read them.
#pragma once

#include <cstddef>
#include <string>

#include "platform/windows.h"
#include "services/resource_ids.h"

// The settings file name held in 128 characters: 127 and the terminator.
constexpr std::size_t SettingsFileNameLimit = 127;

// Lower case, always containing ".ini"; every profile read and write names it.
extern std::string SettingsFileName;
// The program's instance, recorded when the main window is created.
extern HINSTANCE AppInstance;
// Zero until the main window exists.
extern HWND MainWindow;

// Timer 1 animates the main window's icon while the window is minimised.
constexpr UINT IconTimerId = 1;
constexpr UINT IconTimerPeriod = 1000;

// The help file every dialog opens at its own key.
constexpr const char* HelpFileName = HELP_FILE_NAME;

// "Quillmark - [project]".
void SetMainTitle(HWND window, const std::string& projectName);
// No drive, no directory, no wildcard, and a name the file-name parser accepts.
bool IsBareFileName(const std::string& text);
