// The project table: up to 64 projects, each a working directory paired with
// the RCS directory of its files and an optional filter of file patterns,
// kept sorted by name without regard to case. One table in the program.
#pragma once

#include <string>
#include <vector>

#include "platform/wintypes.h"
#include "services/resource_ids.h"

constexpr int MaxProjects = 64;

// How a project's list of file patterns filters the check-in suggestion. The values
// are the ids of the Add/Modify dialog's radio buttons and are stored as such.
constexpr WORD SpecExclude = IDC_SPEC_EXCLUDE;
constexpr WORD SpecInclude = IDC_SPEC_INCLUDE;
constexpr WORD SpecIgnored = IDC_SPEC_IGNORED;

// The widths of a record's texts (the terminator not counted).
constexpr std::size_t ProjectNameLimit = 50;
constexpr std::size_t ProjectDirLimit = 127;
constexpr std::size_t FileSpecsLimit = 127;

struct ProjectRecord {
    std::string Name;       // unique without regard to case, at most 50
    std::string WorkDir;    // working files, at most 127
    std::string RcsDir;     // RCS files, at most 127
    WORD Mode = 0;          // SpecExclude, SpecInclude or SpecIgnored
    std::string FileSpecs;  // comma-separated patterns, at most 127, may be empty
};

// The projects fill the first Count slots, sorted by CompareProjectNames;
// every slot from Count on is blank (empty texts, mode 0).
struct ProjectTableRecord {
    ProjectRecord Projects[MaxProjects];
    WORD Count = 0;
};

extern ProjectTableRecord ProjectTable;

// The lookups and changes below work on ProjectTable. Names are compared
// without regard to case; a lookup that finds nothing gives "" or 0.
WORD ProjectCount();
std::string FindProjectWorkDir(const std::string& name);
std::string FindProjectRcsDir(const std::string& name);
std::string FindProjectFileSpecs(const std::string& name);
WORD FindProjectMode(const std::string& name);
bool ProjectExists(const std::string& name);
// Empties the combo box and adds every project's name in table order.
void FillProjectCombo(HWND combo);
// Does nothing when the table is full; texts longer than their field are cut.
void AddProjectRecord(const std::string& name, const std::string& workDir,
                      const std::string& rcsDir, WORD mode, const std::string& fileSpecs);
// Removes the first project of that name, keeping the order of the others.
void DeleteProjectRecord(const std::string& name);

// Negative, zero or positive: the table's order.
int CompareProjectNames(const std::string& a, const std::string& b);
// Blanks every slot of a table and sets its count to 0.
void ClearProjectTable(ProjectTableRecord& table);
// Sorts the first Count records of a table by CompareProjectNames.
void SortProjectTable(ProjectTableRecord& table);

// True when the pattern "*<anything>.<ext>" has exactly the file name's
// extension (the part after the first "."), compared case for case.
bool MatchFileSpec(const std::string& fileName, const std::string& pattern);
// True when some part of the comma-separated list matches the file name.
bool MatchFileSpecList(const std::string& fileName, const std::string& list);
// The non-empty parts of a text between commas: a run of commas is one
// separator, and the parts keep their blanks.
std::vector<std::string> SplitAtCommaRuns(const std::string& text);
// The first `limit` bytes of a text, less the start of a multi-byte letter
// that the limit would split, so that a cut text stays well-formed UTF-8.
std::string CutText(const std::string& text, std::size_t limit);
// Removes the spaces and tabs at both ends of a text of up to 127 characters.
void TrimBlanks(std::string& text);
