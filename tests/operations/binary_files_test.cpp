// Files that are not text, through the dialogs with the real runner and GNU
// RCS: checked in with -kb, their bytes back unchanged from a check-out.
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "operations/checkin.h"
#include "operations/checkout.h"
#include "operations/contents.h"
#include "operations/diff.h"
#include "runner/binary_files.h"
#include "settings/settings_file.h"
#include "tests/support/report_world.h"

namespace {

// rlog of a bare-named RCS file, by way of a copy under a ",v" name.
std::string Rlog(const World& world, const std::string& name) {
    const std::string copy = world.drives.root() + "/rlog-" + name + ",v";
    std::filesystem::copy_file(world.rcsPath(name), copy, std::filesystem::copy_options::overwrite_existing);
    std::string output;
    if (std::FILE* pipe = popen(("rlog '" + copy + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// The start of a PNG: its signature holds CR LF, its chunks' lengths NULs;
// a keyword in a text chunk would be expanded in a text file.
constexpr char PngBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
                           "\0\0\0\x0ftEXtId\0$Id$\0\0\0\0\0\0\0\0IEND\xae\x42\x60\x82";
const std::string Png(PngBytes, sizeof PngBytes - 1);
const std::string CrLfText = "line one $Id$\r\nline two\r\n";
const std::string Zeros(3000, '\0');
// "Hi\n" in UTF-16 with its byte order mark.
const std::string Utf16("\xff\xfeH\0i\0\n\0", 8);
// A NUL just past the bytes looked at.
const std::string LateNul = std::string(BinaryProbeBytes, 'a') + std::string(1, '\0');

TEST(BinaryFiles, TheFirstBytesTell) {
    EXPECT_TRUE(LooksBinary(Png));
    EXPECT_FALSE(LooksBinary(CrLfText));
    EXPECT_TRUE(LooksBinary(Zeros));
    EXPECT_TRUE(LooksBinary(Utf16));
    EXPECT_FALSE(LooksBinary(LateNul));
    EXPECT_FALSE(LooksBinary(""));
}

TEST(BinaryFiles, NewBinaryFilesAreCheckedInWithKbAndComeBackByteForByte) {
    World world;
    world.project("art");
    Settings.ConfirmEmptySuggest = 0;
    const struct {
        const char* name;
        std::string bytes;
        bool binary;
    } files[] = {
        {"logo.png", Png, true},      {"notes.txt", CrLfText, false}, {"zeros.bin", Zeros, true},
        {"wide.txt", Utf16, true},    {"late.txt", LateNul, false},
    };
    for (const auto& file : files) world.workFile(file.name, BaseTime, file.bytes);
    {
        Ui ui;
        OpenCheckIn(ui, [](Dialog& d) {
            ASSERT_TRUE(d.checked(NewCheckBox));
            d.click(SelectAllButton);
            d.type(CommentField, "Pictures and notes.");
            d.click(IDOK);
        });
        EXPECT_TRUE(ui.messages().empty());
    }
    for (const char* job : {"ci.fil", "ci.txt", "kb.fil"}) EXPECT_FALSE(world.exists(world.workPath(job))) << job;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string log = Rlog(world, file.name);
        EXPECT_NE(log.find("head: 1.1"), std::string::npos) << log;
        EXPECT_EQ(log.find("keyword substitution: b") != std::string::npos, file.binary) << log;
        EXPECT_NE(log.find("Pictures and notes."), std::string::npos) << log;
        std::filesystem::remove(world.workPath(file.name));
    }
    DosFlushDirectoryCache();
    {
        Ui ui;
        OpenCheckOut(ui, [](Dialog& d) {
            EXPECT_EQ(d.items(SelectedList).size(), 5u);
            d.click(IDOK);
        });
    }
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string back = world.read(world.workPath(file.name));
        if (file.binary)
            EXPECT_EQ(back, file.bytes);
        else
            EXPECT_EQ(back.find("$Id$"), std::string::npos);  // a text's keyword is expanded
    }
    EXPECT_NE(world.read(world.workPath("notes.txt")).find("\r\nline two\r\n"), std::string::npos);
}

// A binary file's revisions are told by size and equality; no viewer
// opens on their bytes.
TEST(BinaryFiles, ContentsAndDiffOfBinaryRevisionsSayWhatTheyAre) {
    World world;
    world.project("art");
    const std::string second = Png + std::string(10, '\0');
    CheckedInRevisions(world, "logo.png", {Png, second, Png}, true);
    const std::string size = std::to_string(Png.size()), bigger = std::to_string(second.size());
    const struct {
        const char* what;
        bool contents;
        const char* one;
        const char* two;
        std::string said;
    } cases[] = {
        {"the latest", true, "", "", "logo.png revision 1.3 is a binary file of " + size + " bytes."},
        {"an older one", true, "1.2", "", "logo.png revision 1.2 is a binary file of " + bigger + " bytes."},
        {"two that differ", false, "1.1", "1.2", "Revision 1.1 and 1.2 of C:\\art\\rcs\\logo.png differ."},
        {"two that are equal", false, "1.1", "1.3", "Revision 1.1 and 1.3 of C:\\art\\rcs\\logo.png compare equal."},
        {"one and the working file", false, "1.2", "",
         "Revision 1.2 of C:\\art\\rcs\\logo.png and logo.png differ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ui ui;
        auto handler = [&](Dialog& d) {
            d.select(AvailableList, "logo.png");
            d.clear(RevisionField);
            d.type(RevisionField, c.one);
            if (!c.contents) d.type(RevisionTwoField, c.two);
            ui.onMessage(c.said);  // and no viewer, which the script does not expect
            d.click(IDOK);
        };
        EXPECT_EQ(c.contents ? OpenContents(ui, handler) : OpenDiff(ui, handler), 1);
        EXPECT_TRUE(ui.scriptDone());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, c.said);
        EXPECT_EQ(ui.messages()[0].type & MB_ICONMASK, MB_ICONASTERISK);
        EXPECT_EQ(Entries(world.drives.home() + "/art/work"), (std::vector<std::string>{".keep", "logo.png"}));
    }
}

}  // namespace
