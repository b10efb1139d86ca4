// The settings file: the preferences, the window position, the current
// project and the project table, kept in one section of a profile file, read
// and written key by key so that everything else in the file stays.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wintypes.h"
#include "settings/project_table.h"

// The section that holds every key of the program.
constexpr const char* SettingsSection = "Quillmark";

// LoadSettings reads either the project keys or everything else.
constexpr int ProjectsMode = 1;
constexpr int PreferencesMode = 0;

// The widths the texts are cut to (the terminator not counted).
constexpr std::size_t WinPosLimit = 15;
constexpr std::size_t TabStopLimit = 7;
constexpr std::size_t FontNameLimit = 40;
constexpr std::size_t CompareProgramLimit = 255;
constexpr std::size_t CurrentProjectLimit = ProjectNameLimit;  // 50
constexpr std::size_t CurrentDirLimit = ProjectDirLimit;       // 127

// The in-memory preferences, named as their keys. Number keys are 16-bit
// integers: 0 is off, anything else on. The initial values are what a
// missing key gives.
struct SettingsRecord {
    std::string WinPos = "10,10";  // "x,y" of the main window's top-left corner
    std::int16_t Iconic = 0;
    std::string TabStop = "8";     // the viewer's tab width, a decimal number as text
    std::int16_t ConfirmDel = 1;
    std::int16_t ConfirmExit = 1;
    std::int16_t DefLockCheckin = 1;
    std::int16_t DefLockCheckout = 1;
    std::int16_t DefLongList = 1;
    std::int16_t AnimatedIcon = 1;
    std::int16_t RunDosAsIcon = 0;
    std::int16_t PauseAfterRCS = 0;
    std::int16_t ConfirmEmptySuggest = 1;
    std::string FontName = "Courier";  // a name of the FontTable
    // The program that Diff's Side by side starts on the two texts instead
    // of its own window: a program (a name on PATH or a path, which may
    // hold blanks) and, after it, words of its own, split as a command line
    // is; the two file names follow them. Empty: the program's own window.
    std::string CompareProgram;
    // Check in's Suggest keeps only the files whose text changed (compared
    // by content). Set in the Status window and written there at once; off,
    // Suggest compares times alone.
    std::int16_t SuggestChangedText = 0;
};

extern SettingsRecord Settings;

// The current project and its two directories.
extern std::string CurrentProject;  // at most 50
extern std::string CurrentWorkDir;  // at most 127
extern std::string CurrentRcsDir;   // at most 127

// Set by the dialogs that end with OK; cleared by SaveSettings.
extern bool PreferencesDirty;

// ProjectsMode: reads Project1..Project64 into the table and sorts it.
// PreferencesMode: reads every other key, then makes the current project's
// working directory current (or "c:\" on drive C when it cannot be).
void LoadSettings(const std::string& fileName, ProjectTableRecord& table, int mode);
// Writes the preferences and all 64 project keys in one replacement of the
// file and clears PreferencesDirty. FALSE, with the file and the flag as
// they were, when the file could not be written.
BOOL SaveSettings(const std::string& fileName, const ProjectTableRecord& table);

// Sets SuggestChangedText and writes its key into the settings file at
// once, as WinPos is.
void SetSuggestChangedText(const std::string& fileName, bool on);

// Makes a directory current, the drive its "X:" names included. Failures
// are not reported.
void EnterDirectory(const std::string& path);

// The fonts the text viewer offers: a display name and a stock font each.
struct FontEntry {
    const char* Name;
    int StockFont;
};
constexpr int FontTableSize = 5;
extern const FontEntry FontTable[FontTableSize];

int FontCount();
// "" for an index outside the table.
std::string FontNameByIndex(int index);
// The stock font of the first entry of that name (without regard to case),
// else the first entry's.
int FontIdByName(const std::string& name);
