// The resource script language: what good scripts parse into, and the line
// and message of a malformed one.
#include <gtest/gtest.h>

#include <map>

#include "platform/resources.h"
#include "services/resource_ids.h"

namespace {

// Files a script may name: the embedded pictures, and a few of the tests' own.
bool LoadTestFile(const std::string& fileName, std::vector<std::uint8_t>* bytes, void*) {
    // The length 24 is given because the text holds a zero byte: 10 bytes up to the line break, 8
    // for "line two", 1 zero and 5 for "three". Without it the string would end at the zero.
    if (fileName == "notes.txt") {
        const std::string text("line one\r\nline two\0three", 24);
        bytes->assign(text.begin(), text.end());
        return true;
    }
    std::size_t count = 0;
    // Other names are looked up among the embedded files, by exact case. Embedded scripts are
    // passed over, so a test cannot load one as a picture or a file.
    const EmbeddedFile* files = EmbeddedResourceFiles(&count);
    for (std::size_t i = 0; i < count; ++i)
        if (!files[i].script && fileName == files[i].name) {
            bytes->assign(files[i].data, files[i].data + files[i].size);
            return true;
        }
    return false;
}

// For scripts that must be good. It returns a value, so it cannot use ASSERT_TRUE; after a failure
// the test goes on with the set as it is, and the message printed here tells the cause.
ResourceSet Parse(const std::string& script) {
    ResourceSet set;
    ResourceError error;
    EXPECT_TRUE(ParseResourceScript(script, "test.rc", {.loadFile = LoadTestFile}, &set, &error))
        << error.text();
    return set;
}

// What a control gets without asking. The expected styles below add it, except where a script
// takes a part away with NOT.
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;

TEST(ResourceScript, DialogWithOptionsAndControls) {
    const ResourceSet set = Parse(R"(// a comment
Checkin DIALOG 20, 20, 300, 0xC4
STYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU
CLASS "bordlg"
CAPTION "Check in ""RCS"" files"
MENU verdex
FONT 8, "Helv"
BEGIN
  CONTROL "New", 141, "BorCheck", BS_CHECKBOX | WS_TABSTOP, 8, 8, 40, 10
  /* a list,
     over two lines */
  CONTROL "", 21, LISTBOX, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | NOT WS_VISIBLE, 8, 40, 90, 96
  CONTROL "Files in:", -1, "STATIC", SS_LEFT | 0x80, -4, 8, 40, 10
END
)");
    // Resources are filed under their names in capitals, whatever case the script uses.
    ASSERT_EQ(set.dialogs.count("CHECKIN"), 1u);
    const DialogTemplate& d = set.dialogs.at("CHECKIN");
    EXPECT_EQ(d.name, "CHECKIN");
    EXPECT_EQ(d.line, 2);
    EXPECT_EQ(d.x, 20);
    EXPECT_EQ(d.cy, 196);
    // A caption brings its caption bar, a font its flag.
    EXPECT_EQ(d.style, DS_MODALFRAME | WS_POPUP | WS_SYSMENU | WS_CAPTION | DS_SETFONT);
    EXPECT_EQ(d.className, "bordlg");
    EXPECT_EQ(d.caption, "Check in \"RCS\" files");
    // A reference to another resource keeps the script's spelling, unlike the dialog's own name,
    // so a lookup has to allow for case.
    EXPECT_EQ(d.menu, "verdex");
    EXPECT_EQ(d.fontSize, 8);
    EXPECT_EQ(d.fontName, "Helv");
    ASSERT_EQ(d.controls.size(), 3u);
    EXPECT_EQ(d.controls[0].text, "New");
    EXPECT_EQ(d.controls[0].id, 141);
    EXPECT_EQ(d.controls[0].className, "BorCheck");
    EXPECT_EQ(d.controls[0].style, Child | BS_CHECKBOX | WS_TABSTOP);
    EXPECT_EQ(d.controls[0].line, 9);
    EXPECT_EQ(d.controls[1].className, "LISTBOX");
    // NOT WS_VISIBLE removes a style that the control would have had by default, which leaves
    // WS_CHILD without WS_VISIBLE.
    EXPECT_EQ(d.controls[1].style, WS_CHILD | LBS_SORT | LBS_NOTIFY | WS_VSCROLL);
    EXPECT_EQ(d.controls[1].line, 12);
    EXPECT_EQ(d.controls[1].cy, 96);
    EXPECT_EQ(d.controls[2].id, -1);
    EXPECT_EQ(d.controls[2].x, -4);
    // The script's 0x80 is the value of SS_NOPREFIX: numbers and style names can be mixed in one
    // expression.
    EXPECT_EQ(d.controls[2].style, Child | SS_LEFT | SS_NOPREFIX);
}

TEST(ResourceScript, DialogWithoutStyleGetsThePopupDefault) {
    const ResourceSet set = Parse("\"About box\" DIALOG 0, 0, 10, 10 BEGIN END");
    const DialogTemplate& d = set.dialogs.at("ABOUT BOX");
    // With no FONT line DS_SETFONT stays off, although the font name below still has its default.
    EXPECT_EQ(d.style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    EXPECT_TRUE(d.controls.empty());
    EXPECT_EQ(d.fontName, "Helv");
}

TEST(ResourceScript, ControlShorthandsImplyClassAndStyles) {
    struct Case {
        const char* line;
        const char* className;
        DWORD style;
        const char* text;
        int id;
    };
    // Each style here is what the shorthand adds beyond Child. The EDITTEXT row also shows NOT at
    // work on an implied style: the border is implied, then removed, so WS_BORDER is missing from
    // the expected value.
    const Case cases[] = {
        {"LTEXT \"Name:\", -1, 1, 2, 3, 4", "STATIC", SS_LEFT | WS_GROUP, "Name:", -1},
        {"RTEXT \"r\", 5, 1, 2, 3, 4", "STATIC", SS_RIGHT | WS_GROUP, "r", 5},
        {"CTEXT \"c\", 5, 1, 2, 3, 4, SS_NOPREFIX", "STATIC", SS_CENTER | WS_GROUP | SS_NOPREFIX, "c", 5},
        {"ICON \"VERDEX0\", 140, 1, 2", "STATIC", SS_ICON, "VERDEX0", 140},
        {"EDITTEXT 19, 1, 2, 3, 4, ES_MULTILINE | NOT WS_BORDER", "EDIT",
         ES_LEFT | WS_TABSTOP | ES_MULTILINE, "", 19},
        {"LISTBOX 21, 1, 2, 3, 4", "LISTBOX", LBS_NOTIFY | WS_BORDER, "", 21},
        {"COMBOBOX 117, 1, 2, 3, 4, CBS_DROPDOWNLIST", "COMBOBOX", WS_TABSTOP | CBS_DROPDOWNLIST, "", 117},
        {"PUSHBUTTON \"&Exit\", 149, 1, 2, 3, 4", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, "&Exit", 149},
        {"DEFPUSHBUTTON \"OK\", IDOK, 1, 2, 3, 4", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 1},
        {"GROUPBOX \"g\", 7, 1, 2, 3, 4", "BUTTON", BS_GROUPBOX, "g", 7},
        {"CHECKBOX \"k\", 8, 1, 2, 3, 4", "BUTTON", BS_CHECKBOX | WS_TABSTOP, "k", 8},
        {"RADIOBUTTON \"o\", 9, 1, 2, 3, 4", "BUTTON", BS_RADIOBUTTON, "o", 9},
    };
    for (const Case& c : cases) {
        const ResourceSet set = Parse(std::string("D DIALOG 0, 0, 9, 9\nBEGIN\n") + c.line + "\nEND\n");
        // Must stop the test if the count is wrong, since the next line takes the first control by
        // index.
        ASSERT_EQ(set.dialogs.at("D").controls.size(), 1u) << c.line;
        const ControlTemplate& control = set.dialogs.at("D").controls[0];
        EXPECT_EQ(control.className, c.className) << c.line;
        EXPECT_EQ(control.style, Child | c.style) << c.line;
        EXPECT_EQ(control.text, c.text) << c.line;
        EXPECT_EQ(control.id, c.id) << c.line;
        EXPECT_EQ(control.x, 1) << c.line;
        EXPECT_EQ(control.line, 3) << c.line;
    }
}

TEST(ResourceScript, MenuWithNestedPopupsSeparatorsAndOptions) {
    const ResourceSet set = Parse(R"(verdex MENU
BEGIN
  POPUP "&File"
  BEGIN
    MENUITEM "&Check in...", 1
    MENUITEM SEPARATOR
    POPUP "&Locks"
    BEGIN
      MENUITEM "&Lock or unlock files...", 29, GRAYED
      MENUITEM "&User lock list...", 30 CHECKED, INACTIVE
    END
  END
  POPUP "&Help" GRAYED
  {
    MENUITEM "&Contents\tF1", 901
  }
END)");
    const MenuTemplate& menu = set.menus.at("VERDEX");
    // The second popup is enclosed in braces, the first in BEGIN and END; both forms open and
    // close a block.
    ASSERT_EQ(menu.items.size(), 2u);
    const MenuItemTemplate& file = menu.items[0];
    EXPECT_EQ(file.text, "&File");
    // A popup is marked by its flag and has its entries in items. A plain entry has no flags, and
    // a separator has MF_SEPARATOR alone.
    EXPECT_EQ(file.flags, MF_POPUP);
    ASSERT_EQ(file.items.size(), 3u);
    EXPECT_EQ(file.items[0].text, "&Check in...");
    EXPECT_EQ(file.items[0].id, 1u);
    EXPECT_EQ(file.items[0].flags, 0u);
    EXPECT_EQ(file.items[1].flags, MF_SEPARATOR);
    const MenuItemTemplate& locks = file.items[2];
    ASSERT_EQ(locks.items.size(), 2u);
    EXPECT_EQ(locks.items[0].id, 29u);
    EXPECT_EQ(locks.items[0].flags, MF_GRAYED);
    // INACTIVE becomes MF_DISABLED, while GRAYED above becomes MF_GRAYED. The script has no comma
    // between 30 and CHECKED, so the comma before an option may be left out.
    EXPECT_EQ(locks.items[1].flags, MF_CHECKED | MF_DISABLED);
    EXPECT_EQ(menu.items[1].flags, MF_POPUP | MF_GRAYED);
    // Inside the raw string \t is a backslash and a letter; the script parser turns it into the
    // tab that sets off the shortcut.
    EXPECT_EQ(menu.items[1].items.at(0).text, "&Contents\tF1");
}

TEST(ResourceScript, AcceleratorKeysAndFlags) {
    // The first line holds two entries with nothing but space between them, so an entry ends where
    // its options do and not at the line's end.
    const ResourceSet set = Parse(R"(verdex ACCELERATORS
BEGIN
  "e", 7  "E", 7
  VK_F1, 901, VIRTKEY
  VK_DELETE, 13, VIRTKEY, SHIFT
  VK_INSERT, 14, VIRTKEY, CONTROL
  VK_BACK, 12, VIRTKEY, ALT, NOINVERT
  "i", 1, VIRTKEY
  "^C", 15
  0x41, 16, ASCII
END)");
    const std::vector<AcceleratorEntry>& e = set.accelerators.at("VERDEX").entries;
    struct Expected {
        UINT key, command;
        BYTE flags;
    };
    // Without VIRTKEY the key is a character, so "e" and "E" are separate entries. "^C" gives the
    // control character, 3 because C is the third letter, and 0x41 with ASCII is the character 'A'
    // with no flag set.
    const Expected expected[] = {
        {'e', 7, 0},
        {'E', 7, 0},
        {VK_F1, 901, FVIRTKEY},
        {VK_DELETE, 13, FVIRTKEY | FSHIFT},
        {VK_INSERT, 14, FVIRTKEY | FCONTROL},
        {VK_BACK, 12, FVIRTKEY | FALT | FNOINVERT},
        {'I', 1, FVIRTKEY},  // a letter's virtual key is its capital
        {3, 15, 0},
        {'A', 16, 0},
    };
    // The two lengths must agree before the loop, which indexes the expected entries by the size
    // of the parsed ones.
    ASSERT_EQ(e.size(), std::size(expected));
    for (std::size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i].key, expected[i].key) << i;
        EXPECT_EQ(e[i].command, expected[i].command) << i;
        EXPECT_EQ(e[i].flags, expected[i].flags) << i;
    }
}

TEST(ResourceScript, PicturesAndFilesCarryTheirBytes) {
    // The file name may stand with or without quotes. The resource's name and the file's name are
    // independent: notes.txt is filed as VERDEX.HLP.
    const ResourceSet set = Parse(
        "VERDEX0 ICON \"VERDEX0.ico\"\nauthor BITMAP AUTHOR.bmp\n\"VERDEX.HLP\" FILE notes.txt\n");
    const ImageResource& icon = set.images.at("VERDEX0");
    EXPECT_TRUE(icon.icon);
    EXPECT_EQ(icon.fileName, "VERDEX0.ico");
    EXPECT_FALSE(icon.data.empty());
    EXPECT_FALSE(set.images.at("AUTHOR").icon);
    // The comparison runs over the full 24 bytes, so it fails if the contents are cut at the zero
    // byte.
    EXPECT_EQ(set.files.at("VERDEX.HLP"), std::string("line one\r\nline two\0three", 24));
}

TEST(ResourceScript, StringEscapes) {
    const ResourceSet set = Parse(R"(D DIALOG 0, 0, 1, 1
CAPTION "tab\there, quote\" and "" too, back\\slash, c:\rcs\new"
BEGIN END)");
    EXPECT_EQ(set.dialogs.at("D").caption, "tab\there, quote\" and \" too, back\\slash, c:\\rcs\\new");
}

TEST(ResourceScript, MalformedScriptsGiveTheirLine) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"A DIALOG 0, 0, 1, 1\nBEGIN\n  BUTTON \"x\", 1, 0, 0, 1, 1\nEND", 3, "unknown keyword 'BUTTON'"},
        {"A WINDOW 0, 0, 1, 1", 1, "unknown keyword 'WINDOW'"},
        {"A DIALOG 0, 0, 1, 1\nTITLE \"x\"\nBEGIN END", 2, "unknown keyword 'TITLE'"},
        {"A DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP |\n  WS_CAPTOIN\nBEGIN END", 3,
         "unknown style name 'WS_CAPTOIN'"},
        {"A DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", -1, 0, 0, 1, 1\n", 2, "missing END for dialog 'A'"},
        // The next resource shows where the block should have ended.
        {"A DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", -1, 0, 0, 1, 1\nB MENU BEGIN END", 2,
         "missing END for dialog 'A'"},
        {"M MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n    MENUITEM \"x\", 1\nEND", 2, "missing END for menu 'M'"},
        {"K ACCELERATORS\nBEGIN\n  \"e\", 7\n", 2, "missing END for accelerator table 'K'"},
        {"A DIALOG 0, 0, 1, 1 BEGIN END\na dialog 0, 0, 1, 1 BEGIN END", 2, "duplicate dialog name 'A'"},
        {"A DIALOG 0, 0, 1, 1 BEGIN\n CONTROL \"x\", 12ab, \"STATIC\", 0, 0, 0, 1, 1\nEND", 2,
         "bad number '12ab'"},
        {"A DIALOG 0, 0, 1, 1 BEGIN\n CONTROL \"x\", 0x, \"STATIC\", 0, 0, 0, 1, 1\nEND", 2, "bad number '0x'"},
        {"A DIALOG 0, 0, 1, 0x100000000 BEGIN END", 1, "bad number '0x100000000'"},
        {"A DIALOG 0, 0, 1, 1 BEGIN\n CONTROL \"x\", 70000, \"STATIC\", 0, 0, 0, 1, 1\nEND", 2,
         "id 70000 is out of range"},
        {"A DIALOG 0, 0, 1, 1\nCAPTION \"open\nBEGIN END", 2, "unterminated string"},
        {"A DIALOG 0, 0, 1, 1 /* never closed\nBEGIN END", 1, "unterminated comment"},
        {"A DIALOG 0, 0, 1\nBEGIN END", 2, "expected ',' but found 'BEGIN'"},
        {"A DIALOG 0, 0, 1, 1 BEGIN\n CONTROL \"x\" 5, \"STATIC\", 0, 0, 0, 1, 1\nEND", 2,
         "expected ',' but found '5'"},
        {"A DIALOG 0, 0, 1, 1 BEGIN\n CONTROL \"x\", IDNONE, \"STATIC\", 0, 0, 0, 1, 1\nEND", 2,
         "unknown name 'IDNONE'"},
        {"A DIALOG 0, 0, 1, 1 BEGIN\n LTEXT -1, 0, 0, 1, 1\nEND", 2,
         "expected the control's text (a quoted string) but found '-'"},
        {"\nP ICON \"nowhere.ico\"", 2, "cannot find picture file 'nowhere.ico'"},
        {"P BITMAP \"VERDEX0.ico\"", 1, "'VERDEX0.ico' is not a bitmap of a kind we read"},
        {"P ICON \"notes.txt\"", 1, "'notes.txt' is not an icon of a kind we read"},
        {"H FILE \"missing.hlp\"", 1, "cannot find file 'missing.hlp'"},
        {"DIALOG 0, 0, 1, 1 BEGIN END", 1, "missing resource name before DIALOG"},
        {"M MENU BEGIN\n MENUITEM \"x\", 1, BOLD\nEND", 2, "unknown menu option 'BOLD'"},
        {"M MENU BEGIN\n \"x\", 1\nEND", 2, "expected MENUITEM or POPUP but found \"x\""},
        {"K ACCELERATORS BEGIN\n VK_F1, 901\nEND", 2, "the key VK_F1 needs VIRTKEY"},
        {"K ACCELERATORS BEGIN\n \"ab\", 1\nEND", 2, "an accelerator key must be one character"},
        {"K ACCELERATORS BEGIN\n VK_F1, 901, VIRTKEY, HYPER\nEND", 2, "unknown accelerator option 'HYPER'"},
        {"K ACCELERATORS BEGIN\n VK_F99, 1, VIRTKEY\nEND", 2, "unknown key name 'VK_F99'"},
        {"A DIALOG 0, 0, 1, 1 BEGIN END\n@", 2, "unexpected character '@'"},
    };
    for (const Case& c : cases) {
        // A fresh set and error for each script, so that no name or message is carried over from
        // the case before.
        ResourceSet set;
        ResourceError error;
        EXPECT_FALSE(ParseResourceScript(c.script, "bad.rc", {.loadFile = LoadTestFile}, &set, &error))
            << c.script;
        EXPECT_EQ(error.source, "bad.rc");
        EXPECT_EQ(error.line, c.line) << c.script;
        // The expected text may be a part of the message, but the line and the source must match
        // exactly.
        EXPECT_NE(error.message.find(c.message), std::string::npos)
            << c.script << "\n  gave: " << error.message;
        EXPECT_EQ(error.text(), "bad.rc:" + std::to_string(c.line) + ": " + error.message);
    }
}

// A menu of popups nested depth deep, one line per POPUP and per BEGIN.
std::string NestedMenu(int depth) {
    std::string script = "M MENU\nBEGIN\n";
    for (int i = 0; i < depth; ++i) script += "POPUP \"p\"\nBEGIN\n";
    script += "MENUITEM \"x\", 1\n";
    // One END more than there are popups, as the last one closes the menu itself.
    for (int i = 0; i <= depth; ++i) script += "END\n";
    return script;
}

TEST(ResourceScript, PopupsNestThirtyTwoDeepAndNoDeeper) {
    const ResourceSet set = Parse(NestedMenu(32));
    const MenuItemTemplate* item = &set.menus.at("M").items.at(0);
    // Starts at the outermost popup, level 1, and goes down 31 times to reach level 32, whose
    // first entry is the menu item.
    for (int level = 1; level < 32; ++level) item = &item->items.at(0);
    EXPECT_EQ(item->items.at(0).text, "x");
    for (int depth : {33, 50000}) {
        ResourceSet refused;
        ResourceError error;
        EXPECT_FALSE(ParseResourceScript(NestedMenu(depth), "deep.rc", {.loadFile = LoadTestFile}, &refused, &error));
        EXPECT_EQ(error.text(), "deep.rc:67: popups nested more than 32 deep");
    }
}

TEST(ResourceScript, FailureLeavesTheSetAsItWasAndNamesClashAcrossScripts) {
    ResourceSet set;
    ResourceError error;
    // These scripts name no files, so they can be parsed without any loader.
    ASSERT_TRUE(ParseResourceScript("A DIALOG 0, 0, 1, 1 BEGIN END", "one.rc", {}, &set,
                                    &error));
    // The second script's B is good, but the script fails as a whole.
    EXPECT_FALSE(ParseResourceScript("B DIALOG 0, 0, 1, 1 BEGIN END\nA DIALOG 0, 0, 1, 1 BEGIN END",
                                     "two.rc", {}, &set, &error));
    EXPECT_EQ(error.text(), "two.rc:2: duplicate dialog name 'A'");
    // B was parsed before the clash was met, but the count is still 1: a script's resources join
    // the set together or not at all.
    EXPECT_EQ(set.dialogs.size(), 1u);
    // A menu may share a dialog's name.
    EXPECT_TRUE(ParseResourceScript("A MENU BEGIN END", "three.rc", {}, &set, &error));
}

TEST(ResourceScript, AddedScriptsAreFoundWithoutRegardToCase) {
    ResourceError error;
    // Unlike Parse, which fills a local set, this adds to the resources that the Find functions
    // search. They outlast the test, so the names here should not be ones other tests rely on.
    ASSERT_TRUE(AddResourceScript(
        "TwoLists DIALOG 0, 0, 100, 50\nBEGIN\n LISTBOX 21, 0, 0, 40, 40\nEND\n"
        "twolists MENU BEGIN MENUITEM \"&Go\", 5 END\n",
        "fixture.rc", &error))
        << error.text();
    const DialogTemplate* dialog = FindDialogTemplate("twoLISTS");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->controls.at(0).id, 21);
    ASSERT_NE(FindMenuTemplate("TwoLists"), nullptr);
    // Adding again replaces, so a fixture may add its script in every test.
    ASSERT_TRUE(AddResourceScript("TWOLISTS DIALOG 0, 0, 100, 50 BEGIN END", "fixture.rc", &error));
    // Looked up again and not read through the pointer from before, which was obtained ahead of
    // the replacement.
    EXPECT_TRUE(FindDialogTemplate("TwoLists")->controls.empty());
    EXPECT_FALSE(AddResourceScript("X DIALOG 0, 0, 1, 1\nBEGIN", "fixture.rc", &error));
    EXPECT_EQ(error.text(), "fixture.rc:2: missing END for dialog 'X'");
    // The dialog's header was good and just its END is missing, yet nothing of it can be found
    // afterwards.
    EXPECT_EQ(FindDialogTemplate("X"), nullptr);
    EXPECT_EQ(FindDialogTemplate("no such template"), nullptr);
    // What the program's scripts include, a test's script may include too.
    ASSERT_TRUE(AddResourceScript("#include \"services/resource_ids.h\"\n"
                                  "TWOLISTS DIALOG 0, 0, 100, 50\nBEGIN\n LISTBOX IDC_AVAILABLE_LIST, 0, 0, 40, 40\nEND\n",
                                  "fixture.rc", &error))
        << error.text();
    // The script's name and the C++ constant come from the same header, so this compares the
    // parser's reading of it with the compiler's.
    EXPECT_EQ(FindDialogTemplate("TwoLists")->controls.at(0).id, IDC_AVAILABLE_LIST);
}

// ---- Directives ------------------------------------------------------------------

// Included files by name, from a table; "chain<k>.h" includes "chain<k+1>.h"
// for ever.
using Headers = std::map<std::string, std::string>;
// The second argument is ignored, since a name means the same file wherever it is included from.
// The context must point to a Headers table that lives until the parse is over.
bool LoadTestInclude(const std::string& name, const std::string&, std::string* text, std::string* found,
                     void* context) {
    const Headers& headers = *static_cast<const Headers*>(context);
    // Tested before the table, so these names always succeed. "chain0.h" yields an include of
    // "chain1.h", as stoi reads the digits and stops at the dot; only the parser's own limit ends
    // the series.
    if (name.rfind("chain", 0) == 0) {
        *text = "#include \"chain" + std::to_string(std::stoi(name.substr(5)) + 1) + ".h\"\n";
    } else if (headers.count(name)) {
        *text = headers.at(name);
    } else {
        return false;
    }
    *found = name;
    return true;
}

// Parses under the name "test.rc" with the given headers as its includable files, and leaves the
// checking of the result to the caller.
bool ParseWith(const Headers& headers, const std::string& script, ResourceSet* set, ResourceError* error) {
    // The context is a plain void pointer, so the const has to be cast away here; LoadTestInclude
    // puts it back and just reads the table.
    const ScriptFiles files = {.loadFile = LoadTestFile, .loadInclude = LoadTestInclude,
                               .context = const_cast<Headers*>(&headers)};
    return ParseResourceScript(script, "test.rc", files, set, error);
}

// Values may be built from earlier names: IDC_NEXT is 141 + 1 = 142, IDC_STYLED is 142 | 256 =
// 398, and CM_GO is 1 + 2 - 1 = 2, with IDOK known without any include.
const Headers IdHeaders = {
    {"ids.h", "#pragma once\n// shared with the code\n#define IDC_NEW 141\n#define IDC_NEXT (IDC_NEW + 1)\n"
              "#define IDC_STYLED (IDC_NEXT | 0x100)\n#define IDC_NONE -1\n#define HELP_FILE \"VERDEX.HLP\"\n"},
    // Reads ids.h a second time, which it then skips, and defines one
    // of its names again with the same value.
    {"menu.h", "#include \"ids.h\"\n#define IDC_NEW 141\n#define CM_GO (IDOK + 2 - 1)\n"},
};

TEST(ResourceScriptDirectives, NamesDefinedOnceStandForTheirValues) {
    ResourceSet set;
    ResourceError error;
    ASSERT_TRUE(ParseWith(IdHeaders, R"(#include "ids.h"
  #  include "menu.h"
#define CAPTION_TEXT "Check in"
D DIALOG 0, 0, 1, 1
CAPTION CAPTION_TEXT
BEGIN
  CONTROL "New", IDC_NEW, "BorCheck", BS_CHECKBOX, 0, 0, 1, 1
  CONTROL "", IDC_STYLED, "EDIT", 0, 0, 0, 1, 1
  LTEXT "", IDC_NONE, 0, 0, 1, 1
END
M MENU BEGIN MENUITEM "&Go", CM_GO END
HELP_FILE FILE notes.txt
)",
                          &set, &error))
        << error.text();
    const DialogTemplate& dialog = set.dialogs.at("D");
    EXPECT_EQ(dialog.line, 4);
    EXPECT_EQ(dialog.caption, "Check in");
    ASSERT_EQ(dialog.controls.size(), 3u);
    EXPECT_EQ(dialog.controls[0].id, 141);
    EXPECT_EQ(dialog.controls[1].id, 142 | 0x100);
    EXPECT_EQ(dialog.controls[2].id, -1);
    EXPECT_EQ(set.menus.at("M").items.at(0).id, 2u);
    // HELP_FILE stands for a string, which here serves as the name of the resource.
    EXPECT_EQ(set.files.count("VERDEX.HLP"), 1u);
}

TEST(ResourceScriptDirectives, MistakesGiveTheirFileAndLine) {
    struct Case {
        const char* script;
        const char* where;  // file:line
        const char* message;
    };
    const Headers headers = {
        {"ids.h", "#define IDC_NEW 141\n"},
        {"loop.h", "#define L 1\n#include \"loop.h\"\n"},
        {"dialog.h", "#define A 1\nA DIALOG 0, 0, 1, 1 BEGIN END\n"},
        {"broken.h", "// fine\n#define BAD (1 +\n"},
    };
    // Forty open brackets, past the limit of 32, with nothing to close them: the depth must be
    // reported before the missing rest. The string is declared ahead of the cases because one of
    // them keeps a pointer to its text.
    std::string deep = "#define DEEP ";
    for (int i = 0; i < 40; ++i) deep += "(";
    // An error inside an include names that file and its line. The chain case ends at chain31.h,
    // because chain0.h is the first level and chain31.h the 32nd, so its own include would be the
    // 33rd. The IDC_LATE case is reported where the name is used and also gives the line of the
    // later definition.
    const Case cases[] = {
        {"D DIALOG 0, 0, 1, 1 BEGIN\n LTEXT \"\", IDC_LATE, 0, 0, 1, 1\nEND\n#define IDC_LATE 5", "test.rc:2",
         "'IDC_LATE' is used before it is defined (at test.rc:4)"},
        {"#define A (B + 1)", "test.rc:1", "'B' is not defined"},
        {"#include \"ids.h\"\n#define IDC_NEW 142", "test.rc:2",
         "'IDC_NEW' is defined again with another value (first at ids.h:1)"},
        {"#define S \"s\"\n#define N (S + 1)", "test.rc:2", "'S' is a string, not a number"},
        {"#define BIG (0xFFFFFFFF + 1)", "test.rc:1", "the value is out of range"},
        {"#define EMPTY\n", "test.rc:1", "'EMPTY' is defined without a value"},
        {"#define A 1 2", "test.rc:1", "expected the end of the line but found '2'"},
        {"#define VERDEX.HLP 1", "test.rc:1", "expected a name (letters, digits and '_') after #define"},
        {deep.c_str(), "test.rc:1", "the value nests more than 32 deep"},
        {"\n#include \"nowhere.h\"", "test.rc:2", "cannot find the included file 'nowhere.h'"},
        {"#include ids.h", "test.rc:1", "expected a file name in quotes after #include"},
        {"#include \"loop.h\"", "loop.h:2", "'loop.h' is included again while it is being read (an include cycle)"},
        {"#include \"chain0.h\"", "chain31.h:1", "includes nested more than 32 deep"},
        {"#include \"dialog.h\"", "dialog.h:2", "an included file holds directives only, not 'A'"},
        {"#include \"ids.h\"\n#include \"broken.h\"", "broken.h:2",
         "expected a number or a name but found the end of the line"},
        {"D DIALOG 0, 0, 1, 1 # BEGIN END", "test.rc:1", "a directive ('#') must begin its line"},
        {"#ifdef X\n", "test.rc:1", "unknown directive '#ifdef'"},
        {"#pragma pack\n", "test.rc:1", "only '#pragma once' is known"},
        {"D DIALOG (0), 0, 1, 1 BEGIN END", "test.rc:1", "unexpected character '('"},
    };
    for (const Case& c : cases) {
        // Adds the script to the message of whichever check fails, so the checks below need not
        // print it themselves.
        SCOPED_TRACE(c.script);
        ResourceSet set;
        ResourceError error;
        EXPECT_FALSE(ParseWith(headers, c.script, &set, &error));
        EXPECT_EQ(error.source + ":" + std::to_string(error.line), c.where);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
        // Several scripts hold a complete dialog besides their mistake, and it must not reach the
        // set.
        EXPECT_TRUE(set.dialogs.empty());
    }
}

}  // namespace
