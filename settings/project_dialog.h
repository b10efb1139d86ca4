// The Project dialog: chooses the current project and adds, modifies and
// deletes the projects of the table. Changes stay in memory until the
// settings are saved; Cancel reads the table back from the settings file.
#pragma once

#include <cstddef>
#include <string>

#include "platform/windows.h"

// The widths of a project's texts (the terminator not counted).
constexpr std::size_t EditedNameLimit = 50;
constexpr std::size_t EditedPathLimit = 127;
constexpr std::size_t EditedSpecsLimit = 127;

// The project handed to the Add/Modify project dialog and taken back from it.
struct EditedProjectRecord {
    std::string name;       // empty: a new project
    std::string workDir;
    std::string rcsDir;
    WORD mode = 154;        // SpecExclude 152, SpecInclude 153, SpecIgnored 154
    std::string fileSpecs;  // comma-separated patterns, possibly empty
};
extern EditedProjectRecord EditedProject;

// Template "PrefProject". Ends with 1 after OK, 0 after Cancel.
BOOL PREFPROJECTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
