// The build's embedder, run as the build runs it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Gives each test a temporary directory of its own. Write and Read take names relative to it, but
// the tool runs in the test process's working directory, so names on its command line go through
// Path, which makes them absolute.
class Rcembed : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/rcembed-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream closes at the end of the statement, so the text is in the file before
    // Run starts the tool. No directory is made here: a test that writes "first/help.hlp" creates
    // "first" beforehand.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so a missing output shows up as
    // expected text not being found.
    std::string Read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs the tool with the arguments; gives its exit status and output.
    int Run(const std::string& arguments, std::string* output) {
        // popen passes on standard output alone, so 2>&1 adds what the tool writes to standard
        // error. The shell splits the arguments at spaces, so the paths given must hold none.
        const std::string command = std::string(RCEMBED_PATH) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        std::array<char, 256> buffer;
        // Emptied on each run, so a test can pass the same string twice and see just the later
        // output.
        output->clear();
        while (std::fgets(buffer.data(), buffer.size(), pipe)) *output += buffer.data();
        // pclose gives a wait status, from which the exit code must be extracted. An end by signal
        // gives -1, which keeps a crash apart from the exit status 1 of a refused script.
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Path(const std::string& name) { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(Rcembed, MalformedScriptFailsWithItsLine) {
    Write("good.rc", "A DIALOG 0, 0, 1, 1 BEGIN END\n");
    Write("bad.rc", "// fine so far\nB DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN END\n");
    std::string output;
    EXPECT_EQ(Run("-o " + Path("out.cpp") + " " + Path("good.rc") + " " + Path("bad.rc"), &output), 1);
    EXPECT_NE(output.find(Path("bad.rc") + ":3: unknown style name 'WS_NOSUCH'"), std::string::npos)
        << output;
    // good.rc came first and is well formed, yet one bad script means no output at all.
    EXPECT_FALSE(fs::exists(dir / "out.cpp"));
}

TEST_F(Rcembed, MenusNestedTensOfThousandsDeepFailWithTheirLine) {
    std::string script = "M MENU\nBEGIN\n";
    for (int i = 0; i < 50000; ++i) script += "POPUP \"p\" BEGIN\n";
    Write("deep.rc", script);
    std::string output;
    EXPECT_EQ(Run("-o " + Path("out.cpp") + " " + Path("deep.rc"), &output), 1);
    EXPECT_NE(output.find(Path("deep.rc") + ":35: popups nested more than 32 deep"), std::string::npos) << output;
}

TEST_F(Rcembed, NameDefinedInTwoScriptsFails) {
    Write("one.rc", "A DIALOG 0, 0, 1, 1 BEGIN END\n");
    Write("two.rc", "\na DIALOG 0, 0, 1, 1 BEGIN END\n");
    std::string output;
    EXPECT_EQ(Run("-o " + Path("out.cpp") + " " + Path("one.rc") + " " + Path("two.rc"), &output), 1);
    EXPECT_NE(output.find(Path("two.rc") + ":2: duplicate dialog name 'A'"), std::string::npos) << output;
}

TEST_F(Rcembed, NamesUsedAcrossScriptsMustBeDefined) {
    struct Case {
        const char* script;
        const char* error;  // empty: the scripts are good
    };
    // A missing menu is reported at the dialog's first line, a missing icon at the line of its
    // control. The good case refers to OTHER and PIC in another case, and its icon with an empty
    // text needs no definition.
    const Case cases[] = {
        {"D DIALOG 0, 0, 1, 1\nMENU main\nBEGIN END", ":1: dialog 'D' names the menu 'main', which is not defined"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n ICON \"nothing\", 140, 0, 0\nEND", ":3: the icon 'nothing' is not defined"},
        {"D DIALOG 0, 0, 1, 1\nMENU Other\nBEGIN\n ICON \"pic\", 140, 0, 0\n ICON \"\", 141, 0, 0\nEND", ""},
    };
    // The other scripts define the menu and the picture.
    Write("other.rc", "OTHER MENU BEGIN END\n");
    Write("pictures.rc", "PIC ICON \"VERDEX0.ico\"\n");
    for (const Case& c : cases) {
        Write("dialog.rc", c.script);
        std::string output;
        // dialog.rc comes before the scripts that define its names, so references can be settled
        // only once the later scripts have been read.
        const int status = Run("-o " + Path("out.cpp") + " " + Path("dialog.rc") + " " + Path("other.rc") +
                                   " " + Path("pictures.rc") + " -I " + std::string(PICTURE_DIR),
                               &output);
        if (*c.error) {
            EXPECT_EQ(status, 1) << c.script;
            EXPECT_NE(output.find(Path("dialog.rc") + c.error), std::string::npos) << output;
        } else {
            EXPECT_EQ(status, 0) << output;
        }
    }
}

TEST_F(Rcembed, NamedFilesAreFoundInTheSearchDirectoriesInOrder) {
    fs::create_directory(dir / "first");
    fs::create_directory(dir / "second");
    Write("first/help.hlp", "from first");
    Write("second/help.hlp", "from second");
    Write("second/other.txt", "from \"second\"");
    Write("app.rc", "H FILE help.hlp\nO FILE \"other.txt\"\n");
    std::string output;
    ASSERT_EQ(Run("-o " + Path("out.cpp") + " -d " + Path("out.d") + " -I " + Path("first") + " -I " +
                      Path("second") + " " + Path("app.rc"),
                  &output),
              0)
        << output;
    const std::string source = Read("out.cpp");
    // The script itself is embedded too, under its name without the directory and with the script
    // flag true. Its size is 16 bytes for the first line and 19 for the second, 35 in all.
    EXPECT_NE(source.find("{\"app.rc\", File0, 35, true}"), std::string::npos) << source;
    EXPECT_NE(source.find("{\"help.hlp\", File1, 10, false}"), std::string::npos) << source;
    EXPECT_NE(source.find("102,114,111,109,32,102,105,114,115,116,"), std::string::npos)  // "from first"
        << source;
    const std::string depfile = Read("out.d");
    EXPECT_NE(depfile.find(Path("first/help.hlp")), std::string::npos) << depfile;
    EXPECT_NE(depfile.find(Path("second/other.txt")), std::string::npos) << depfile;
    // The file hidden by the one in "first" was not used, so a change to it must not cause a
    // rebuild.
    EXPECT_EQ(depfile.find(Path("second/help.hlp")), std::string::npos) << depfile;

    // A name is never a path out of the search directories.
    Write("escape.rc", "H FILE \"../app.rc\"\n");
    // Joined to the search directory, "first/../app.rc" would reach a file that exists, so the
    // refusal comes from the name and not from a failed search.
    EXPECT_EQ(Run("-o " + Path("out2.cpp") + " -I " + Path("first") + " " + Path("escape.rc"), &output), 1);
    EXPECT_NE(output.find(":1: cannot find file '../app.rc'"), std::string::npos) << output;
}

// An #include is looked for beside the file that includes it, then in the
// -I directories; what it finds is embedded under the name it gives, for
// the program's own reading of the script, and is a dependency of the build.
TEST_F(Rcembed, IncludedFilesAreFoundBesideTheirIncluderFirst) {
    fs::create_directories(dir / "scripts");
    fs::create_directories(dir / "top/shared");
    Write("top/shared/ids.h", "#pragma once\n#include \"more.h\"\n#define IDC_ONE 7\n");
    Write("top/shared/more.h", "#define IDC_TWO 8\n");
    Write("top/more.h", "#define IDC_TWO 9\n");  // not beside ids.h: never read
    // There is no "shared" beside this script, so ids.h is reached through -I. The control's id
    // then depends on a name defined one include further down.
    Write("scripts/app.rc", "#include \"shared/ids.h\"\nD DIALOG 0, 0, 1, 1 BEGIN\n LTEXT \"\", IDC_TWO, 0, 0, 1, 1\nEND\n");
    std::string output;
    ASSERT_EQ(Run("-o " + Path("out.cpp") + " -d " + Path("out.d") + " -I " + Path("top") + " " +
                      Path("scripts/app.rc"),
                  &output),
              0)
        << output;
    const std::string source = Read("out.cpp");
    EXPECT_NE(source.find("{\"shared/ids.h\", File1, 49, false}"), std::string::npos) << source;
    // Both more.h files are 18 bytes long, so this entry cannot tell which one was taken; the
    // dependency file below does.
    EXPECT_NE(source.find("{\"more.h\", File2, 18, false}"), std::string::npos) << source;
    const std::string depfile = Read("out.d");
    EXPECT_NE(depfile.find(Path("top/shared/more.h")), std::string::npos) << depfile;
    EXPECT_EQ(depfile.find(Path("top/more.h")), std::string::npos) << depfile;

    // The program finds an embedded file by that name alone: two scripts
    // must not reach two files by one name.
    Write("scripts/other.rc", "#include \"more.h\"\n");
    EXPECT_EQ(Run("-o " + Path("out.cpp") + " -I " + Path("top") + " " + Path("scripts/app.rc") + " " +
                      Path("scripts/other.rc"),
                  &output),
              1);
    EXPECT_NE(output.find("'more.h' names two files, " + Path("top/shared/more.h") + " and " + Path("top/more.h")),
              std::string::npos)
        << output;
    // The first run of this test wrote out.cpp, so its absence now shows that a failed run leaves
    // no earlier output behind.
    EXPECT_FALSE(fs::exists(dir / "out.cpp"));
}

}  // namespace
