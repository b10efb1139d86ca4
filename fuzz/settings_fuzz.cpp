// The settings file round trip on any file: what a load gives, a save
// writes and the next load gives again; a second save is byte for byte the
// first; keys that are not the program's stay as they were.
#include <cstring>

#include "platform/kernel.h"
#include "settings/settings_file.h"
#include "support/fuzz_world.h"

namespace {

const char* const FileName = "quillmark.ini";

struct Loaded {
    SettingsRecord settings;
    std::string currentProject;
    ProjectTableRecord table;
};

// Texts compare without the blanks at their ends: a text cut to its width
// may end in one, and the file keeps no blanks at a value's end (DOS names
// hold none either).
bool Same(std::string a, std::string b) {
    while (!a.empty() && (a.back() == ' ' || a.back() == '\t')) a.pop_back();
    while (!b.empty() && (b.back() == ' ' || b.back() == '\t')) b.pop_back();
    return a == b;
}

bool operator==(const SettingsRecord& a, const SettingsRecord& b) {
    return Same(a.WinPos, b.WinPos) && a.Iconic == b.Iconic && Same(a.TabStop, b.TabStop) &&
           a.ConfirmDel == b.ConfirmDel && a.ConfirmExit == b.ConfirmExit &&
           a.DefLockCheckin == b.DefLockCheckin && a.DefLockCheckout == b.DefLockCheckout &&
           a.DefLongList == b.DefLongList && a.AnimatedIcon == b.AnimatedIcon &&
           a.RunDosAsIcon == b.RunDosAsIcon && a.PauseAfterRCS == b.PauseAfterRCS &&
           a.ConfirmEmptySuggest == b.ConfirmEmptySuggest && Same(a.FontName, b.FontName);
}

bool operator==(const ProjectRecord& a, const ProjectRecord& b) {
    return Same(a.Name, b.Name) && Same(a.WorkDir, b.WorkDir) && Same(a.RcsDir, b.RcsDir) &&
           a.Mode == b.Mode && Same(a.FileSpecs, b.FileSpecs);
}

std::string Describe(const ProjectTableRecord& table) {
    std::string text;
    for (int i = 0; i < table.Count; ++i) {
        const ProjectRecord& p = table.Projects[i];
        text += Escaped(p.Name) + "," + Escaped(p.WorkDir) + "," + Escaped(p.RcsDir) + "," +
                std::to_string(p.Mode) + "," + Escaped(p.FileSpecs) + "; ";
    }
    return text;
}

// A load as the program starts: the projects, then the preferences, from
// the initial values.
Loaded Load() {
    Settings = SettingsRecord{};
    CurrentProject.clear();
    DosChangeDrive(3);
    DosChangeDir("c:\\");
    LoadSettings(FileName, ProjectTable, ProjectsMode);
    LoadSettings(FileName, ProjectTable, PreferencesMode);
    return Loaded{Settings, CurrentProject, ProjectTable};
}

std::string Save(const std::string& path) {
    Require(SaveSettings(FileName, ProjectTable), "the settings could not be saved");
    return ReadHostFile(path);
}

bool OursByName(const std::string& line) {
    std::string lower = line;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("[quillmark") != std::string::npos;
}

// Every line that is neither a key nor the header of a section named like
// the program's is kept, in order; blank lines and line ends may be added.
std::string OtherLines(const std::string& file) {
    std::string kept;
    bool ours = false;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find('\n', start);
        end = end == std::string::npos ? file.size() : end + 1;
        std::string line = file.substr(start, end - start);
        start = end;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        if (line[first] == '[') {
            ours = OursByName(line);
            if (ours) continue;
        } else if (ours && line.find('=') != std::string::npos) {
            continue;
        }
        kept += line + "\n";
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const FuzzWorld& world = MakeFuzzWorld();
    // Directories for projects to name, so that loading can enter them.
    for (const char* dir : {"/proj", "/proj/rcs", "/Other"})
        DosMkdir(std::string("c:") + dir);
    (void)world;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzWorld& world = MakeFuzzWorld();
    const std::string path = world.profile + "/" + FileName;
    const std::string original(reinterpret_cast<const char*>(data), size);
    WriteHostFile(path, original);

    const Loaded first = Load();
    const std::string saved = Save(path);
    Require(OtherLines(saved) == OtherLines(original),
            "a save changed lines that are not the program's keys: " + Escaped(saved));

    const Loaded second = Load();
    Require(second.settings == first.settings, "the preferences read back otherwise after a save");
    Require(Same(second.currentProject, first.currentProject),
            "the current project reads back as " + Escaped(second.currentProject) + ", not " +
                Escaped(first.currentProject));
    bool sameTable = second.table.Count == first.table.Count;
    for (int i = 0; sameTable && i < first.table.Count; ++i)
        sameTable = second.table.Projects[i] == first.table.Projects[i];
    Require(sameTable, "the projects read back as " + Describe(second.table) + " after a save of " +
                           Describe(first.table));

    const std::string again = Save(path);
    Require(again == saved, "a second save differs from the first: " + Escaped(again) + " against " +
                                Escaped(saved));
    return 0;
}
