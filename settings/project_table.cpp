#include "settings/project_table.h"

#include <algorithm>

#include "platform/kernel.h"
#include "platform/user.h"

ProjectTableRecord ProjectTable;

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first project of that name, or nullptr.
const ProjectRecord* FindProject(const std::string& name) {
    for (int i = 0; i < ProjectTable.Count; ++i) {
        if (CompareProjectNames(ProjectTable.Projects[i].Name, name) == 0)
            return &ProjectTable.Projects[i];
    }
    return nullptr;
}

// The extension of a name: what follows its first ".", "" without one.
std::string Extension(const std::string& text) {
    std::string::size_type dot = text.find('.');
    return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

}  // namespace

WORD ProjectCount() { return ProjectTable.Count; }

std::string FindProjectWorkDir(const std::string& name) {
    const ProjectRecord* project = FindProject(name);
    return project ? project->WorkDir : std::string();
}

std::string FindProjectRcsDir(const std::string& name) {
    const ProjectRecord* project = FindProject(name);
    return project ? project->RcsDir : std::string();
}

std::string FindProjectFileSpecs(const std::string& name) {
    const ProjectRecord* project = FindProject(name);
    return project ? project->FileSpecs : std::string();
}

WORD FindProjectMode(const std::string& name) {
    const ProjectRecord* project = FindProject(name);
    return project ? project->Mode : 0;
}

bool ProjectExists(const std::string& name) { return FindProject(name) != nullptr; }

void FillProjectCombo(HWND combo) {
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < ProjectTable.Count; ++i) {
        SendMessage(combo, CB_ADDSTRING, 0,
                    reinterpret_cast<LPARAM>(ProjectTable.Projects[i].Name.c_str()));
    }
}

void AddProjectRecord(const std::string& name, const std::string& workDir,
                      const std::string& rcsDir, WORD mode, const std::string& fileSpecs) {
    if (ProjectTable.Count >= MaxProjects)
        return;
    ProjectRecord& slot = ProjectTable.Projects[ProjectTable.Count];
    slot.Name = CutText(name, ProjectNameLimit);
    slot.WorkDir = CutText(workDir, ProjectDirLimit);
    slot.RcsDir = CutText(rcsDir, ProjectDirLimit);
    slot.Mode = mode;
    slot.FileSpecs = CutText(fileSpecs, FileSpecsLimit);
    ++ProjectTable.Count;
    SortProjectTable(ProjectTable);
}

void DeleteProjectRecord(const std::string& name) {
    int count = ProjectTable.Count;
    int found = 0;
    while (found < count && CompareProjectNames(ProjectTable.Projects[found].Name, name) != 0)
        ++found;
    if (found == count)
        return;
    for (int i = found; i + 1 < count; ++i)
        ProjectTable.Projects[i] = std::move(ProjectTable.Projects[i + 1]);
    ProjectTable.Projects[count - 1] = ProjectRecord();
    ProjectTable.Count = static_cast<WORD>(count - 1);
}

int CompareProjectNames(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(LowerAscii(a[i]));
        unsigned char cb = static_cast<unsigned char>(LowerAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void ClearProjectTable(ProjectTableRecord& table) {
    for (ProjectRecord& record : table.Projects)
        record = ProjectRecord();
    table.Count = 0;
}

void SortProjectTable(ProjectTableRecord& table) {
    // Names equal without regard to case (only a hand-edited file has them)
    // fall back to their exact spelling, so the order never depends on the
    // sort's whims.
    std::stable_sort(table.Projects, table.Projects + table.Count,
                     [](const ProjectRecord& a, const ProjectRecord& b) {
                         int order = CompareProjectNames(a.Name, b.Name);
                         return order != 0 ? order < 0 : a.Name < b.Name;
                     });
}

bool MatchFileSpec(const std::string& fileName, const std::string& pattern) {
    if (pattern.size() < 2 || pattern[0] != '*' || fileName.empty())
        return false;
    // Whatever stands between the "*" and the first "." is ignored; the
    // extensions compare exactly, "*" and "?" in them being plain characters.
    return Extension(fileName) == Extension(pattern);
}

bool MatchFileSpecList(const std::string& fileName, const std::string& list) {
    // Parts are not trimmed: " *.h" does not begin with "*".
    for (const std::string& part : SplitAtCommaRuns(list.substr(0, FileSpecsLimit))) {
        if (MatchFileSpec(fileName, part))
            return true;
    }
    return false;
}

std::vector<std::string> SplitAtCommaRuns(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start < text.size()) {
        if (text[start] == ',') {
            ++start;
            continue;
        }
        std::string::size_type end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end;
    }
    return parts;
}

// The kernel's rule: only a well-formed letter is kept whole or not at all;
// a stray continuation byte is a letter of its own, so that a name of
// broken UTF-8 is never cut back to nothing.
std::string CutText(const std::string& text, std::size_t limit) {
    return text.substr(0, Utf8FitLength(text, limit));
}

void TrimBlanks(std::string& text) {
    std::string copy = CutText(text, FileSpecsLimit);
    std::string::size_type first = copy.find_first_not_of(" \t");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    std::string::size_type last = copy.find_last_not_of(" \t");
    text = copy.substr(first, last - first + 1);
}
