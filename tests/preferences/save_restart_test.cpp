// Every preference changed in the dialogs survives Save and a new start,
// and the rest of the settings file stays byte for byte as it was.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/main_window.h"
#include "app/startup.h"
#include "settings/project_table.h"
#include "tests/support/preferences_world.h"

namespace {

// Takes one settings file through a whole round: a start, changes made in three dialogs, Save,
// exit and a second start. The expected record is built beside the clicks from the settings as
// they stood, and is compared both before saving and after the restart. The file is judged through
// a filter that drops the program's own keys, so the remaining text can be compared whole.
const char* const Original =
    "; kept by hand\r\n"
    "[Other]\n"
    "TabStop=99\n"
    "name = value with  two blanks\n"
    "\n"
    "[Quillmark]\n"
    "; our own section keeps its comments\n"
    "TabStop = 8\n"
    "Extra=kept\n"
    "ConfirmDel=1\n"
    "AnimatedIcon=0\n"
    "\n"
    "[Tail]\n"
    "FontName=not ours\n";

// The file less the lines of the program's own keys in its section: what
// the program must leave alone.
std::string OtherContent(const std::string& text) {
    static const std::set<std::string> ours = {
        "winpos",       "iconic",          "currproject",  "tabstop",      "confirmdel",
        "confirmexit",  "deflockcheckin",  "deflockcheckout", "deflonglist", "animatedicon",
        "rundosasicon", "pauseafterrcs",   "confirmemptysuggest", "fontname"};
    std::string kept;
    bool inOurs = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Any line that opens with a bracket ends the section before it, so TabStop under [Other]
        // and FontName under [Tail] count as foreign and are kept.
        if (!line.empty() && line[0] == '[') inOurs = line.rfind("[Quillmark]", 0) == 0;
        // Without an equals sign the whole line becomes the key; the test for one further down
        // keeps such lines, comments included.
        std::string key = line.substr(0, line.find('='));
        while (!key.empty() && key.back() == ' ') key.pop_back();
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // "project1" has 8 characters and a digit at index 7, so it matches; the size test must
        // come first to keep that index in range.
        const bool project = key.rfind("project", 0) == 0 && key.size() > 7 &&
                             std::isdigit(static_cast<unsigned char>(key[7]));
        if (inOurs && line.find('=') != std::string::npos && (ours.count(key) || project)) continue;
        // A newline is added even if the last line had none, so a difference there alone does not
        // count.
        kept += line + "\n";
    }
    return kept;
}

std::string FileText() {
    std::ifstream in(ProfileFilePath("test.ini"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PreferencesSaved, SurviveARestartAndTheFileKeepsItsOtherContent) {
    AppWorld world;
    const std::filesystem::path file = ProfileFilePath("test.ini");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << Original;
    Ui ui;
    world.start(ui);

    SettingsRecord expected = Settings;
    for (const PreferenceDialog* dialog : {&Confirmations, &Locks}) {
        // Worked out before the dialog opens, because OK changes Settings itself.
        for (const SettingBox& box : BoxesOf(*dialog)) expected.*box.setting = !(Settings.*box.setting);
        OpenFromMenu(ui, *dialog, [&](Dialog& d) {
            for (const SettingBox& box : BoxesOf(*dialog)) d.click(box.id);
            d.click(IDOK);
        });
    }
    for (const SettingBox& box : BoxesOf(Display)) expected.*box.setting = !(Settings.*box.setting);
    expected.TabStop = "3";
    expected.FontName = "Terminal";
    OpenFromMenu(ui, Display, [&](Dialog& d) {
        for (const SettingBox& box : BoxesOf(Display)) d.click(box.id);
        d.clear(TabStopEdit);
        d.type(TabStopEdit, "3");
        d.select(FontCombo, "Terminal");
        d.click(IDOK);
    });
    // Compared before saving, so a fault in the dialogs is not mistaken for one in the file.
    ASSERT_EQ(Describe(Settings), Describe(expected));

    ui.menu(MainWindow, "&Preferences", "&Save");
    EXPECT_FALSE(PreferencesDirty);
    const std::string saved = FileText();
    EXPECT_EQ(OtherContent(saved), OtherContent(Original));
    EXPECT_EQ(world.key("TabStop"), "3");
    EXPECT_EQ(world.key("ConfirmDel"), "0");
    EXPECT_EQ(world.key("FontName"), "Terminal");

    // Confirm on exit is off now: closing asks nothing.
    ui.menu(MainWindow, "&File", "E&xit");
    ASSERT_EQ(MainWindow, 0u);
    EXPECT_EQ(world.finish(), 0);
    EXPECT_TRUE(ui.messages().empty());

    // A new start, from the program's state at process start.
    Settings = SettingsRecord{};
    // Both starts share one process, so leftovers in memory could otherwise pass for values read
    // from the file.
    ClearProjectTable(ProjectTable);
    IconFrame = 0;
    world.start(ui);
    EXPECT_EQ(Describe(Settings), Describe(expected));
    EXPECT_EQ(OtherContent(FileText()), OtherContent(Original));
}

}  // namespace
