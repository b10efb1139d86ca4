// The comparison program of the settings (CompareProgram), which Side by
// side starts on the two texts instead of its own window: started without
// a shell, the two files as its last two arguments; the copies of
// revisions it was given stay while it runs and go once it has ended, or
// at the next start when the program was gone before it.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"

// The words of the command, then the two files: the longest start of the
// setting that names a program (up to a blank, or all of it), so that a
// path with blanks needs no quotes, then the rest split as a command line
// is; a setting that begins with a double quote, or has no such start, is
// split whole (a program in quotes, then its own words). The words are the
// program's arguments as they are: no shell reads them.
std::vector<std::string> CompareProgramWords(const std::string& setting, const std::string& left,
                                             const std::string& right);
// Starts the program on the two host files from the working directory.
// The copies are files in its scratch directory (RCSTMP) that the program
// is given; they become its leftovers, removed when it ends. False, after
// a message that names the program, when it cannot be started; the copies
// are then the caller's as before.
bool StartCompareProgram(HWND owner, const std::string& setting, const std::string& workDir,
                         const std::vector<std::string>& copies, const std::string& left,
                         const std::string& right);
// Removes what the comparison programs that have ended left in the
// scratch directory of the directory, and the scratch directory when that
// leaves it empty. Nothing for a link or anything else of its name.
void RecoverScratchLeftovers(const std::string& directory);
