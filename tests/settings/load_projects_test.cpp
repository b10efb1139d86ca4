// Project lines of hand-edited settings files, read into the table.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/settings_world.h"

namespace {

// Checks how ProjectN lines become rows of ProjectTable. A table of cases pairs the text of a
// settings file with the rows expected after a load in ProjectsMode, and helpers build the
// overlong fields and their expected cuts. Separate tests cover a missing file, a table that
// already holds projects and a file that fills every slot. Rows are compared in table order, which
// follows the names without regard to case and not the order of lines in the file.
class LoadProjects : public SettingsWorld {};

struct ProjectsCase {
    const char* label;
    std::string file;  // the settings file's text
    Names rows;        // the table afterwards, "name|work|rcs|mode|specs"
};

const std::string N60(60, 'n');
// Odd prefixes make the byte limits fall inside a letter. In the name, "a" and 24 letters take 49
// bytes and a 25th would need 51 of 50; in the path, 4 bytes and 61 letters take 126 and a 62nd
// would need 128 of 127.
std::string Accents(int letters) {  // two bytes a letter
    std::string text;
    for (int i = 0; i < letters; ++i) text += "\xc3\xa9";
    return text;
}
const std::string D140 = "c:\\" + std::string(137, 'd');
// 31 patterns "*.xN," make 155 characters: 25 whole ones fit in 127.
std::string LongList() {
    // The patterns run from *.x10 to *.x40, five characters each; with the 30 commas between them
    // the list is 185 long.
    std::string list;
    for (int i = 10; i < 41; ++i)
        list += (list.empty() ? "" : ",") + std::string("*.x") + std::to_string(i);
    return list;
}
// Cuts at the limit, then back to the last comma, so that no partial pattern is left. With a limit
// of 127 the first cut ends in the "*" of *.x31, and the list that remains ends with *.x30.
std::string LongListCut() {
    std::string list = LongList().substr(0, FileSpecsLimit);
    return list.substr(0, list.rfind(','));
}

// Empty fields are skipped, not counted, so a run of commas shifts nothing; fields missing at the
// end stay empty and the mode becomes 154. The mode 65689 is 65536 + 153, so wrapping to 16 bits
// would pass it off as 153, where 154 is expected. In the line beyond 511 characters, the run of x
// is still too long for the list and goes as a whole, leaving *.c. The text with a NUL is given
// its length, 52, because a plain C string would end at the NUL.
const ProjectsCase projectCases[] = {
    {"no projects", "[Quillmark]\nWinPos=1,2\n", {}},
    {"five fields",
     "[Quillmark]\nProject1=tools,c:\\tools,c:\\tools\\rcs,153,*.c,*.h\n",
     {"tools|c:\\tools|c:\\tools\\rcs|153|*.c,*.h"}},
    {"a mode of no button, and ^",
     "[Quillmark]\nProject1=tools,c:\\tools,c:\\tools\\rcs,7,^\n",
     {"tools|c:\\tools|c:\\tools\\rcs|154|"}},
    {"^ followed by more", "[Quillmark]\nProject1=t,c:\\t,c:\\r,152,^x,*.c\n", {"t|c:\\t|c:\\r|152|"}},
    {"a run of commas in the list",
     "[Quillmark]\nProject1=tools,c:\\tools,c:\\tools\\rcs,152,*.c,,*.h\n",
     {"tools|c:\\tools|c:\\tools\\rcs|152|*.c,*.h"}},
    {"runs of commas between the fields",
     "[Quillmark]\nProject1=tools,,c:\\tools,,,c:\\rcs,,153,,,*.c,\n",
     {"tools|c:\\tools|c:\\rcs|153|*.c"}},
    {"missing fields", "[Quillmark]\nProject1=tools,c:\\tools\n", {"tools|c:\\tools||154|"}},
    {"name only", "[Quillmark]\nProject1=tools\n", {"tools|||154|"}},
    {"junk mode", "[Quillmark]\nProject1=t,c:\\t,c:\\r,abc,*.c\n", {"t|c:\\t|c:\\r|154|*.c"}},
    {"mode beyond 16 bits is no mode", "[Quillmark]\nProject1=t,c:\\t,c:\\r,65689,*.c\n",
     {"t|c:\\t|c:\\r|154|*.c"}},
    {"mode with trailing junk", "[Quillmark]\nProject1=t,c:\\t,c:\\r,152x,*.c\n",
     {"t|c:\\t|c:\\r|152|*.c"}},
    {"empty slots between",
     "[Quillmark]\nProject1=zeta,c:\\z,c:\\z\\rcs,154,^\nProject2=\n"
     "Project3=Alpha,c:\\a,c:\\a\\rcs,152,*.obj\n",
     {"Alpha|c:\\a|c:\\a\\rcs|152|*.obj", "zeta|c:\\z|c:\\z\\rcs|154|"}},
    {"keys beyond 64 and other sections are not projects",
     "[Other]\nProject1=x,c:\\x,c:\\x,152,^\n[Quillmark]\nProject65=y,c:\\y,c:\\y,152,^\n"
     "Project64=last,c:\\l,c:\\l,153,*.c\n[More]\nProject2=z,c:\\z,c:\\z,152,^\n",
     {"last|c:\\l|c:\\l|153|*.c"}},
    {"keys and section in other letter cases, CR LF",
     "[QUILLMARK]\r\nproject2=b,c:\\b,c:\\b\\rcs,153,*.c\r\nPROJECT1=a,c:\\a,c:\\a\\rcs,152,^\r\n",
     {"a|c:\\a|c:\\a\\rcs|152|", "b|c:\\b|c:\\b\\rcs|153|*.c"}},
    {"no newline at the end", "[Quillmark]\nProject1=t,c:\\t,c:\\r,153,*.c", {"t|c:\\t|c:\\r|153|*.c"}},
    {"overlong fields are cut to their slots",
     "[Quillmark]\nProject1=" + N60 + "," + D140 + "," + D140 + ",153," + LongList() + "\n",
     {N60.substr(0, 50) + "|" + D140.substr(0, 127) + "|" + D140.substr(0, 127) + "|153|" +
      LongListCut()}},
    {"a cut never ends in half a letter",
     "[Quillmark]\nProject1=a" + Accents(30) + ",c:\\d" + Accents(70) + ",c:\\r,153,*.c\n",
     {"a" + Accents(24) + "|c:\\d" + Accents(61) + "|c:\\r|153|*.c"}},
    {"stray continuation bytes are letters of their own: a cut keeps the name",
     "[Quillmark]\nProject1=n" + std::string(60, '\x9b') + ",c:\\x,c:\\y,152,^\n",
     {"n" + std::string(49, '\x9b') + "|c:\\x|c:\\y|152|"}},
    {"a line beyond 511 characters keeps its first 511",
     "[Quillmark]\nProject1=t,c:\\t,c:\\r,153,*.c," + std::string(600, 'x') + "\n",
     {"t|c:\\t|c:\\r|153|*.c"}},
    // Only what a save can write back is kept.
    {"a lone CR ends its field",
     "[Quillmark]\nProject1=ant,c:\\a\rjunk,c:\\a\\rcs,152,*.c\r,*.h\r\n",
     {"ant|c:\\a|c:\\a\\rcs|152|*.c,*.h"}},
    {"a field that a CR leaves empty is no field", "[Quillmark]\nProject1=t,\rx,c:\\t,c:\\r,153,^\n",
     {"t|c:\\t|c:\\r|153|"}},
    {"a line that a CR or NUL leaves without fields is an empty slot",
     std::string("[Quillmark]\nProject1=\rtools\nProject2=\0\nProject3=,,\r\n", 52), {}},
    {"names equal without regard to case: one order",
     "[Quillmark]\nProject1=tools,c:\\2,c:\\2,152,^\nProject2=Tools,c:\\1,c:\\1,152,^\n",
     {"Tools|c:\\1|c:\\1|152|", "tools|c:\\2|c:\\2|152|"}},
};

TEST_F(LoadProjects, ReadsProjectLinesAsTheFileGivesThem) {
    for (const ProjectsCase& c : projectCases) {
        SCOPED_TRACE(c.label);
        WriteSettings(c.file);
        // The loop does not empty the table, so every load must replace the rows of the case
        // before; a case that expects no rows would otherwise find old ones.
        LoadSettings(file, ProjectTable, ProjectsMode);
        // Comparing whole lists checks the number of rows and their order along with the fields.
        EXPECT_EQ(TableRows(ProjectTable), c.rows);
        ExpectTableInvariants(ProjectTable);
        // Reading the file never changes it.
        EXPECT_EQ(ReadSettings(), c.file);
    }
}

TEST_F(LoadProjects, WithoutAFileTheTableIsEmpty) {
    LoadSettings(file, ProjectTable, ProjectsMode);
    EXPECT_EQ(ProjectCount(), 0);
    EXPECT_FALSE(SettingsExist());
}

TEST_F(LoadProjects, ReloadingReplacesTheWholeTable) {
    WriteSettings("[Quillmark]\nProject1=kept,c:\\k,c:\\k,152,^\n");
    // "kept" is in memory with other directories than in the file, so the test also shows that the
    // file's version wins over a row of the same name.
    for (const char* name : {"a", "b", "kept"})
        AddProjectRecord(name, "c:\\", "c:\\", SpecIgnored, "");
    LoadSettings(file, ProjectTable, ProjectsMode);
    EXPECT_EQ(TableRows(ProjectTable), (Names{"kept|c:\\k|c:\\k|152|"}));
}

TEST_F(LoadProjects, AllSixtyFourSlotsFill) {
    std::string text = "[Quillmark]\n";
    // Lines run from 64 down to 1, so the order checked below cannot come from the order of lines.
    // Adding 100 gives every name three digits, which makes text order agree with number order;
    // p10 would sort before p2.
    for (int n = 64; n >= 1; --n)
        text += "Project" + std::to_string(n) + "=p" + std::to_string(100 + n) + ",c:\\,c:\\,152,^\n";
    WriteSettings(text);
    LoadSettings(file, ProjectTable, ProjectsMode);
    // Stops here on a wrong count, since the last check reads slot 63.
    ASSERT_EQ(ProjectCount(), MaxProjects);
    EXPECT_EQ(ProjectTable.Projects[0].Name, "p101");
    EXPECT_EQ(ProjectTable.Projects[63].Name, "p164");
}

}  // namespace
