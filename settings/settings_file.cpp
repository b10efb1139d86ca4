#include "settings/settings_file.h"

#include <climits>
#include <vector>

#include "platform/kernel.h"
#include "platform/user.h"

SettingsRecord Settings;
std::string CurrentProject;
std::string CurrentWorkDir;
std::string CurrentRcsDir;
bool PreferencesDirty = false;

namespace {

constexpr std::size_t ProjectLineLimit = 511;
constexpr std::size_t CurrentDirReadLimit = 511;

// What can be written back: a line break (or a NUL) ends a field, so that
// a value read from a hand-edited file always saves as it was loaded.
std::string StorableField(const std::string& field) {
    return field.substr(0, field.find_first_of(std::string("\r\n\0", 3)));
}

// A text key, cut to its width whatever the file holds. Every key of one
// load comes from one read of the file.
std::string ReadText(const ProfileSnapshot& file, const char* key, const std::string& missing,
                     std::size_t limit) {
    return CutText(file.getString(SettingsSection, key, missing, static_cast<int>(limit + 1)), limit);
}

std::string ReadField(const ProfileSnapshot& file, const char* key, const std::string& missing,
                      std::size_t limit) {
    return StorableField(ReadText(file, key, missing, limit));
}

// A number key as a 16-bit setting. Values beyond the 16-bit range are held
// at its ends, so that a large "on" never wraps round to 0 ("off").
std::int16_t ReadNumber(const ProfileSnapshot& file, const char* key, std::int16_t missing) {
    int value = static_cast<int>(file.getInt(SettingsSection, key, missing));
    if (value > SHRT_MAX)
        return SHRT_MAX;
    if (value < SHRT_MIN)
        return SHRT_MIN;
    return static_cast<std::int16_t>(value);
}

std::string ProjectKey(int n) { return "Project" + std::to_string(n); }

// The leading decimal number of a field; 0 when it has none or when it does
// not fit in 16 bits (a mode no button stands for).
WORD ReadMode(const std::string& field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    unsigned long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned long>(field[i] - '0');
        if (value > 0xFFFF)
            return 0;
    }
    return static_cast<WORD>(value);
}

// A list cut to its width keeps whole patterns only: half a pattern would
// filter other files than the user meant.
std::string CutFileSpecs(const std::string& list) {
    if (list.size() <= FileSpecsLimit)
        return list;
    std::string::size_type comma = list.rfind(',', FileSpecsLimit);
    return comma == std::string::npos ? std::string() : list.substr(0, comma);
}

// Reads one project line. False for an empty slot (an empty value, or one
// that begins with a space). Runs of commas are one separator; everything
// after the fourth field is the list of file patterns, "^" standing for none.
bool ParseProjectLine(const std::string& value, ProjectRecord* project) {
    if (value.empty() || value[0] == ' ')
        return false;
    std::vector<std::string> fields;
    for (const std::string& part : SplitAtCommaRuns(value)) {
        // A field that a line break leaves empty is no field, as a run of
        // commas is none: what is kept is what the saved line gives back.
        std::string kept = StorableField(part);
        if (!kept.empty())
            fields.push_back(kept);
    }
    // A line that a line break or a NUL ends before its first field names
    // no project: an empty slot, as an empty value is.
    if (fields.empty())
        return false;
    auto field = [&fields](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    project->Name = CutText(field(0), ProjectNameLimit);
    project->WorkDir = CutText(field(1), ProjectDirLimit);
    project->RcsDir = CutText(field(2), ProjectDirLimit);
    project->Mode = ReadMode(field(3));
    if (project->Mode != SpecExclude && project->Mode != SpecInclude && project->Mode != SpecIgnored)
        project->Mode = SpecIgnored;
    std::string list;
    if (fields.size() > 4 && fields[4][0] != '^') {
        list = fields[4];
        for (std::size_t i = 5; i < fields.size(); ++i)
            list += "," + fields[i];
    }
    project->FileSpecs = CutFileSpecs(list);
    return true;
}

// An empty field cannot be written: a run of commas is one separator, and
// the fields after it would move up (the mode read as the RCS directory).
// The line ends before it instead; a line without its last fields reads
// back as a project with empty texts and mode 154, as it was loaded.
std::string FormatProjectLine(const ProjectRecord& project) {
    std::string line = project.Name;
    for (const std::string* field : {&project.WorkDir, &project.RcsDir}) {
        if (field->empty())
            return line;
        line += "," + *field;
    }
    return line + "," + std::to_string(project.Mode) + "," +
           (project.FileSpecs.empty() ? std::string("^") : project.FileSpecs);
}

std::string LowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

void LoadProjects(const std::string& fileName, ProjectTableRecord& table) {
    ClearProjectTable(table);
    const ProfileSnapshot file(fileName);
    for (int n = 1; n <= MaxProjects; ++n) {
        std::string value = ReadText(file, ProjectKey(n).c_str(), "", ProjectLineLimit);
        if (ParseProjectLine(value, &table.Projects[table.Count]))
            ++table.Count;
    }
    SortProjectTable(table);
}

void LoadPreferences(const std::string& fileName) {
    const ProfileSnapshot file(fileName);
    Settings.WinPos = ReadField(file, "WinPos", Settings.WinPos, WinPosLimit);
    Settings.Iconic = ReadNumber(file, "Iconic", Settings.Iconic);
    CurrentProject = ReadField(file, "CurrProject", CurrentProject, CurrentProjectLimit);

    CurrentRcsDir = FindProjectRcsDir(CurrentProject);
    CurrentWorkDir = FindProjectWorkDir(CurrentProject);
    EnterDirectory(CurrentWorkDir);
    // Whatever kept us out of the project's directory (gone, empty, no drive,
    // a trailing backslash), the program starts in the root of C:.
    std::string current = LowerCase(DosGetCwd().substr(0, CurrentDirReadLimit));
    if (current != LowerCase(CurrentWorkDir)) {
        DosChangeDrive(3);
        DosChangeDir("c:\\");
    }

    Settings.TabStop = ReadField(file, "TabStop", "8", TabStopLimit);
    Settings.ConfirmDel = ReadNumber(file, "ConfirmDel", Settings.ConfirmDel);
    Settings.ConfirmExit = ReadNumber(file, "ConfirmExit", Settings.ConfirmExit);
    Settings.DefLockCheckin = ReadNumber(file, "DefLockCheckin", Settings.DefLockCheckin);
    Settings.DefLockCheckout = ReadNumber(file, "DefLockCheckout", Settings.DefLockCheckout);
    Settings.DefLongList = ReadNumber(file, "DefLongList", Settings.DefLongList);
    Settings.AnimatedIcon = ReadNumber(file, "AnimatedIcon", Settings.AnimatedIcon);
    Settings.RunDosAsIcon = ReadNumber(file, "RunDosAsIcon", Settings.RunDosAsIcon);
    Settings.PauseAfterRCS = ReadNumber(file, "PauseAfterRCS", Settings.PauseAfterRCS);
    Settings.ConfirmEmptySuggest =
        ReadNumber(file, "ConfirmEmptySuggest", Settings.ConfirmEmptySuggest);
    Settings.FontName = ReadField(file, "FontName", Settings.FontName, FontNameLimit);
    Settings.CompareProgram = ReadField(file, "CompareProgram", "", CompareProgramLimit);
    Settings.SuggestChangedText = ReadNumber(file, "SuggestChangedText", Settings.SuggestChangedText);
}

}  // namespace

void LoadSettings(const std::string& fileName, ProjectTableRecord& table, int mode) {
    if (mode == ProjectsMode)
        LoadProjects(fileName, table);
    else
        LoadPreferences(fileName);
}

BOOL SaveSettings(const std::string& fileName, const ProjectTableRecord& table) {
    HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));

    auto number = [](std::int16_t value) { return std::to_string(value); };
    std::vector<ProfileKey> keys = {
        {"WinPos", Settings.WinPos},
        {"CurrProject", CurrentProject},
        {"TabStop", Settings.TabStop},
        {"ConfirmDel", number(Settings.ConfirmDel)},
        {"ConfirmExit", number(Settings.ConfirmExit)},
        {"DefLockCheckin", number(Settings.DefLockCheckin)},
        {"DefLockCheckout", number(Settings.DefLockCheckout)},
        {"DefLongList", number(Settings.DefLongList)},
        {"AnimatedIcon", number(Settings.AnimatedIcon)},
        {"RunDosAsIcon", number(Settings.RunDosAsIcon)},
        {"PauseAfterRCS", number(Settings.PauseAfterRCS)},
        {"ConfirmEmptySuggest", number(Settings.ConfirmEmptySuggest)},
        {"FontName", Settings.FontName},
    };
    // A key beyond the classic set is written only when it has a value, or
    // a file has it to be cleared: a file the program never set it in stays
    // as it always was.
    const char* const Unset = "\x01";
    if (!Settings.CompareProgram.empty() ||
        GetPrivateProfileString(SettingsSection, "CompareProgram", Unset, 2, fileName) != Unset)
        keys.push_back({"CompareProgram", Settings.CompareProgram});
    // Every key is written, the free slots empty, so that a project deleted
    // since the last save leaves no line behind.
    for (int n = 1; n <= MaxProjects; ++n)
        keys.push_back({ProjectKey(n), n <= table.Count ? FormatProjectLine(table.Projects[n - 1]) : ""});

    // One replacement of the file: every key or, when that fails, none.
    const BOOL saved = WritePrivateProfileKeys(SettingsSection, keys, fileName);
    if (saved)
        PreferencesDirty = false;
    SetCursor(previous);
    return saved;
}

void SetSuggestChangedText(const std::string& fileName, bool on) {
    Settings.SuggestChangedText = on ? 1 : 0;
    WritePrivateProfileString(SettingsSection, "SuggestChangedText", on ? "1" : "0", fileName.c_str());
}

void EnterDirectory(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') {
        char letter = path[0];
        if (letter >= 'a' && letter <= 'z')
            letter = static_cast<char>(letter - 'a' + 'A');
        if (letter >= 'A' && letter <= 'Z')
            DosChangeDrive(letter - 'A' + 1);
    }
    DosChangeDir(path);
}
