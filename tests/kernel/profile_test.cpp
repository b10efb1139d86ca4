// The profile reader and writer, on real files: a file in, an operation, a
// file out; everything the operation does not name stays byte for byte.
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel.h"
#include "tests/kernel/blocking_guard.h"
#include "tests/kernel/kernel_fixture.h"

using Profile = KernelTest;

namespace {
const char* const Missing = nullptr;
}

TEST_F(Profile, WritesSingleKeysInPlace) {
    struct Case {
        const char* what;
        const char* in;  // Missing: no file
        const char* section;
        const char* key;
        const char* value;
        const char* out;  // Missing: no file afterwards
        BOOL result = TRUE;
    } const cases[] = {
        {"new file", Missing, "Quillmark", "WinPos", "10,10", "[Quillmark]\nWinPos=10,10\n"},
        {"replace in place, CR LF and other sections kept",
         "; settings\r\n[Other]\r\nWinPos=1\r\n\r\n[Quillmark]\r\nWinPos = 1,1\r\nIconic=0\r\n",
         "Quillmark", "WinPos", "5,5",
         "; settings\r\n[Other]\r\nWinPos=1\r\n\r\n[Quillmark]\r\nWinPos = 5,5\r\nIconic=0\r\n"},
        {"keys and sections in other letter cases", "[QUILLMARK]\nwinpos=1\n", "Quillmark", "WinPos",
         "2", "[QUILLMARK]\nwinpos=2\n"},
        {"missing key at the end of its section", "[Quillmark]\nA=1\n\n[Next]\nB=2\n", "quillmark",
         "C", "3", "[Quillmark]\nA=1\nC=3\n\n[Next]\nB=2\n"},
        {"no trailing newline", "[Quillmark]\nA=1", "Quillmark", "B", "2",
         "[Quillmark]\nA=1\nB=2\n"},
        {"no trailing newline, replace", "[Quillmark]\nA=1", "Quillmark", "A", "22",
         "[Quillmark]\nA=22"},
        {"missing section at the end", "[Other]\r\nX=1", "Quillmark", "A", "1",
         "[Other]\r\nX=1\r\n\r\n[Quillmark]\r\nA=1\r\n"},
        {"empty value keeps the key", "[Q]\nProject2=x,y\n", "Q", "Project2", "", "[Q]\nProject2=\n"},
        {"blanks around the value are not written", "[Q]\n", "Q", "A", "  v  ", "[Q]\nA=v\n"},
        {"first of two keys", "[Q]\nA=1\nA=2\n", "Q", "A", "3", "[Q]\nA=3\nA=2\n"},
        {"first of two sections", "[Q]\nA=1\n[Q]\nB=2\n", "Q", "B", "3", "[Q]\nA=1\nB=3\n[Q]\nB=2\n"},
        {"byte-order mark before the first section", "\xEF\xBB\xBF[Q]\r\nA=1\r\n", "Q", "A", "2",
         "\xEF\xBB\xBF[Q]\r\nA=2\r\n"},
        {"comment is no key", "[Q]\n;A=1\n", "Q", "A", "2", "[Q]\n;A=1\nA=2\n"},
        {"NULL value deletes the key", "[Q]\nA=1\nb=2\n", "Q", "B", nullptr, "[Q]\nA=1\n"},
        {"NULL key deletes the section", "[A]\nx=1\n[Q]\nA=1\n\n[B]\ny=2\n", "q", nullptr, nullptr,
         "[A]\nx=1\n[B]\ny=2\n"},
        {"deleting from a missing file creates none", Missing, "Q", "A", nullptr, Missing},
        {"a line break is refused", "[Q]\nA=1\n", "Q", "A", "2\nB=3", "[Q]\nA=1\n", FALSE},
        {"a key with = is refused", "[Q]\n", "Q", "A=B", "1", "[Q]\n", FALSE},
        // It would read back without the mark, as another key.
        {"a key that begins with a byte-order mark is refused", "[Q]\nA=1\n", "Q", "\xEF\xBB\xBF" "A",
         "2", "[Q]\nA=1\n", FALSE},
    };
    const std::string file = profile + "/verdex.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(profile);
        if (c.in) Write(file, c.in);
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, "verdex.ini"), c.result);
        if (c.out) {
            EXPECT_EQ(Read(file), c.out);
            EXPECT_EQ(Names(profile), std::vector<std::string>{"verdex.ini"});  // no temporary left
        } else {
            EXPECT_FALSE(Exists(file));
        }
    }
}

TEST_F(Profile, ReadsValuesAsTheSystemDoes) {
    Write(profile + "/verdex.ini",
          "WinPos=0,0\r\n[Other]\r\nTabStop=4\r\n[quillMARK]\r\n  WinPos = 10,20 \r\n;TabStop=3\r\n"
          "FontName=Courier=New\r\nEmpty=\r\nIconic=12abc\r\nNeg=-5\r\nJunk=abc\r\nBlank=\t 7\r\n"
          "CurrProject=caf\xC3\xA9s\r\nHuge=4294967296\r\nLong=123456789012345678901234567890\r\n"
          "Max=2147483647\r\nOver=2147483648\r\nMin=-2147483648\r\nUnder=-99999999999\r\n");
    struct Case {
        const char *key, *defaultValue;
        int size;
        const char* expected;
    } const cases[] = {
        {"winpos", "d", 128, "10,20"},
        {"WinPos", "d", 4, "10,"},   // cut to the buffer
        {"TabStop", "8", 8, "8"},    // another section's key, a comment
        {"FontName", "", 41, "Courier=New"},
        {"Empty", "d", 10, ""},
        {"Missing", nullptr, 10, ""},
        {"CurrProject", "", 5, "caf"},  // a cut never keeps half a letter
        {"CurrProject", "", 6, "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        char buffer[128] = "garbage";
        EXPECT_EQ(GetPrivateProfileString("Quillmark", c.key, c.defaultValue, buffer, c.size,
                                          "VERDEX.INI"),
                  static_cast<int>(std::string(c.expected).size()));
        EXPECT_STREQ(buffer, c.expected);
    }
    EXPECT_EQ(GetPrivateProfileString("Quillmark", "WinPos", "", 3, "verdex.ini"), "10,");
    EXPECT_EQ(GetPrivateProfileString("Quillmark", "CurrProject", "", 4, "verdex.ini"), "caf");
    EXPECT_EQ(GetPrivateProfileString("Nowhere", "WinPos", "10,10", 15, "verdex.ini"), "10,10");
    // Names are trimmed as the writer trims them, so what is written under
    // " Key " reads back under " Key ".
    EXPECT_EQ(GetPrivateProfileString(" Quillmark\t", "\tWinPos ", "", 15, "verdex.ini"), "10,20");
    EXPECT_EQ(GetPrivateProfileInt(" Quillmark ", " Iconic ", 99, "verdex.ini"), 12u);
    EXPECT_EQ(GetPrivateProfileString("Quillmark", "WinPos", "10,10", 15, "absent.ini"), "10,10");

    const std::pair<const char*, UINT> numbers[] = {
        {"Iconic", 12}, {"Neg", static_cast<UINT>(-5)}, {"Junk", 0}, {"Empty", 0},
        {"Blank", 7}, {"Missing", 99},
        // Held at the ends of the range, never wrapped round (to 0 = off).
        {"Huge", INT_MAX}, {"Long", INT_MAX}, {"Max", INT_MAX}, {"Over", INT_MAX},
        {"Min", static_cast<UINT>(INT_MIN)}, {"Under", static_cast<UINT>(INT_MIN)}};
    for (const auto& [key, value] : numbers) {
        SCOPED_TRACE(key);
        EXPECT_EQ(GetPrivateProfileInt("Quillmark", key, 99, "verdex.ini"), value);
    }
}

TEST_F(Profile, ListsSectionsAndKeys) {
    Write(profile + "/verdex.ini", "[A]\nx=1\ny=2\n[B]\n");
    char buffer[64];
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, "verdex.ini"), 4);
    EXPECT_EQ(std::string(buffer, 5), std::string("A\0B\0\0", 5));
    EXPECT_EQ(GetPrivateProfileString("a", nullptr, "", buffer, sizeof buffer, "verdex.ini"), 4);
    EXPECT_EQ(std::string(buffer, 5), std::string("x\0y\0\0", 5));
    EXPECT_EQ(GetPrivateProfileString(" a ", nullptr, "", buffer, sizeof buffer, "verdex.ini"), 4);
    // A list cut to a small buffer ends in two zeros inside it, also when a
    // whole name filled it to its last byte; nothing is written beyond.
    for (int size : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(size);
        std::memset(buffer, 'G', sizeof buffer);
        const int got = GetPrivateProfileString(nullptr, nullptr, "", buffer, size, "verdex.ini");
        EXPECT_EQ(buffer[size], 'G');
        EXPECT_EQ(got, size == 5 ? 4 : std::max(0, size - 2));
        EXPECT_EQ(buffer[size - 1], '\0');
        if (size >= 2) {
            EXPECT_EQ(buffer[size - 2], '\0');
        }
    }
}

// A file cut inside its last CR LF: the CR is that line's end, so the line
// reads the same before and after a write completes its end.
TEST_F(Profile, ALastLineCutInsideItsLineEndReadsTheSameAfterAWrite) {
    const std::string file = Write(profile + "/verdex.ini", "[A]\nx=1\n[\r");
    char names[16];
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", names, sizeof names, "verdex.ini"), 3);
    EXPECT_EQ(std::string(names, 4), std::string("A\0\0\0", 4));  // "A" and ""
    EXPECT_EQ(GetPrivateProfileString("A", "x", "", 10, "verdex.ini"), "1");
    ASSERT_TRUE(WritePrivateProfileString("B", "k", "v", "verdex.ini"));
    EXPECT_EQ(Read(file), "[A]\nx=1\n[\r\n\n[B]\nk=v\n");
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", names, sizeof names, "verdex.ini"), 5);
    EXPECT_EQ(std::string(names, 6), std::string("A\0\0B\0\0", 6));
    Write(file, "[A]\nx=1\r");
    EXPECT_EQ(GetPrivateProfileString("A", "x", "", 10, "verdex.ini"), "1");
    ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", "verdex.ini"));
    EXPECT_EQ(Read(file), "[A]\nx=1\r\ny=2\n");
}

TEST_F(Profile, FileNamesResolve) {
    // A bare name lives in the profile directory, made on the first write.
    ASSERT_FALSE(Exists(profile));
    EXPECT_EQ(ProfileFilePath("team.ini"), profile + "/team.ini");
    ASSERT_TRUE(WritePrivateProfileString("Q", "A", "1", "team.ini"));
    EXPECT_EQ(Read(profile + "/team.ini"), "[Q]\nA=1\n");
    // ... found without regard to case.
    Write(profile + "/OLD.INI", "[Q]\nA=old\n");
    EXPECT_EQ(GetPrivateProfileString("Q", "A", "", 10, "old.ini"), "old");
    // DOS and host paths are used as they are.
    ASSERT_TRUE(WritePrivateProfileString("Q", "A", "2", "C:\\dos.ini"));
    EXPECT_EQ(Read(home + "/dos.ini"), "[Q]\nA=2\n");
    ASSERT_TRUE(WritePrivateProfileString("Q", "A", "3", (root + "/host.ini").c_str()));
    EXPECT_EQ(Read(root + "/host.ini"), "[Q]\nA=3\n");
    EXPECT_FALSE(WritePrivateProfileString("Q", "A", "4", "C:\\missing\\x.ini"));
}

TEST_F(Profile, ReplacementKeepsPermissionsAndRefusesReadOnlyFiles) {
    const std::string file = Write(profile + "/verdex.ini", "[Q]\nA=1\n");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    struct stat before, after;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    ASSERT_TRUE(WritePrivateProfileString("Q", "A", "2", "verdex.ini"));
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the old one's place
    // An unchanged value leaves the file alone.
    ASSERT_TRUE(WritePrivateProfileString("Q", "A", "2", "verdex.ini"));
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(WritePrivateProfileString("Q", "A", "3", "verdex.ini"));
    EXPECT_EQ(Read(file), "[Q]\nA=2\n");
    EXPECT_EQ(Names(profile), std::vector<std::string>{"verdex.ini"});
}

// A FIFO in place of the file reads as no file, at once, and is never
// replaced by a write.
TEST_F(Profile, AFifoReadsAsEmptyAndIsNeverWritten) {
    std::filesystem::create_directories(profile);
    const std::string file = profile + "/verdex.ini";
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    BlockingGuard guard;
    EXPECT_EQ(GetPrivateProfileString("Q", "A", "none", 10, "verdex.ini"), "none");
    EXPECT_EQ(GetPrivateProfileInt("Q", "A", 7, "verdex.ini"), 7u);
    EXPECT_FALSE(WritePrivateProfileString("Q", "A", "1", "verdex.ini"));
    EXPECT_FALSE(guard.fired());
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Names(profile), std::vector<std::string>{"verdex.ini"});
}

// Several keys at once give what one write per key gives, in one
// replacement; a key that would be refused refuses them all.
TEST_F(Profile, SeveralKeysAreWrittenAsOneWithTheSameResult) {
    const std::vector<ProfileKey> keys = {
        {"WinPos", "5,5"}, {"New", "1"}, {"Iconic", "  1 "}, {"Other", ""}, {"new", "2"}};
    const char* const files[] = {
        "",
        "; head\r\n[Quillmark]\r\nWinPos = 1,1\r\n\r\n[Next]\r\nx=1",
        "[quillmark]\nIconic=0\n[Quillmark]\nWinPos=9\n",
        "[Other]\nWinPos=1",
        "[Quillmark]\r",  // cut inside its line end: the next write takes up CR LF
    };
    const std::string file = profile + "/verdex.ini";
    const std::string oneByOne = profile + "/one.ini";
    for (const char* in : files) {
        SCOPED_TRACE(in);
        Write(file, in);
        Write(oneByOne, in);
        struct stat before, after;
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        ASSERT_TRUE(WritePrivateProfileKeys("Quillmark", keys, "verdex.ini"));
        for (const ProfileKey& k : keys)
            ASSERT_TRUE(WritePrivateProfileString("Quillmark", k.key.c_str(), k.value.c_str(), "one.ini"));
        EXPECT_EQ(Read(file), Read(oneByOne));
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino);
        EXPECT_EQ(Names(profile), (std::vector<std::string>{"one.ini", "verdex.ini"}));
    }
    Write(file, "[Quillmark]\nWinPos=1,1\n");
    for (const ProfileKey& bad : {ProfileKey{"Late", "a\rb"}, ProfileKey{"K=V", "1"}, ProfileKey{"", "1"},
                                  ProfileKey{"Nul", std::string("a\0b", 3)}}) {
        SCOPED_TRACE(bad.key);
        EXPECT_FALSE(WritePrivateProfileKeys("Quillmark", {{"WinPos", "2,2"}, bad}, "verdex.ini"));
        EXPECT_EQ(Read(file), "[Quillmark]\nWinPos=1,1\n");
    }
}

// A write that meets a file-size limit fails as a full disk does: the old
// file stays whole, the temporary goes, and the program goes on.
TEST_F(Profile, AFileSizeLimitFailsTheWriteAndLeavesTheOldFile) {
    const std::string file = Write(profile + "/verdex.ini", "[Q]\nA=1\n");
    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    limited.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const BOOL one = WritePrivateProfileString("Q", "A", std::string(100, 'x').c_str(), "verdex.ini");
    const BOOL several = WritePrivateProfileKeys("Q", {{"B", "2"}, {"C", std::string(100, 'y')}}, "verdex.ini");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
    EXPECT_FALSE(one);
    EXPECT_FALSE(several);
    EXPECT_EQ(Read(file), "[Q]\nA=1\n");
    EXPECT_EQ(Names(profile), std::vector<std::string>{"verdex.ini"});
}

// A file beyond the size limit (a damaged one, say) is read only as far as
// the limit's last whole line, at once, and never rewritten; nor is one
// that a write would take beyond the limit.
TEST_F(Profile, AFileBeyondTheLimitIsReadToItAndNeverWritten) {
    const std::string file = Write(profile + "/verdex.ini", "[Q]\nA=1\n");
    auto put = [&](off_t at, const std::string& text) {
        const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_EQ(pwrite(fd, text.data(), text.size(), at), static_cast<ssize_t>(text.size()));
        close(fd);
    };
    const off_t limit = static_cast<off_t>(ProfileSizeLimit);
    put(limit - 4, "\nB=2\n");    // its line end lies beyond the limit
    put(limit + 100, "\nC=3\n");  // and a whole line too
    ASSERT_EQ(truncate(file.c_str(), 1 << 30), 0);  // sparse: a gigabyte costs nothing
    struct stat before, after;
    ASSERT_EQ(stat(file.c_str(), &before), 0);

    EXPECT_EQ(GetPrivateProfileString("Q", "A", "none", 10, "verdex.ini"), "1");
    EXPECT_EQ(GetPrivateProfileString("Q", "B", "none", 10, "verdex.ini"), "none");
    EXPECT_EQ(GetPrivateProfileString("Q", "C", "none", 10, "verdex.ini"), "none");
    EXPECT_EQ(GetPrivateProfileInt("Q", "A", 7, "verdex.ini"), 1u);
    EXPECT_FALSE(WritePrivateProfileString("Q", "A", "2", "verdex.ini"));
    EXPECT_FALSE(WritePrivateProfileKeys("Q", {{"A", "2"}}, "verdex.ini"));
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(Names(profile), std::vector<std::string>{"verdex.ini"});

    // Just within the limit: read and written, until a write would pass it.
    ASSERT_EQ(truncate(file.c_str(), limit - 8), 0);
    put(limit - 9, "\n");
    EXPECT_EQ(GetPrivateProfileString("Q", "A", "none", 10, "verdex.ini"), "1");
    EXPECT_TRUE(WritePrivateProfileString("Q", "A", "2", "verdex.ini"));
    EXPECT_FALSE(WritePrivateProfileString("Q", "Longer", "12345678", "verdex.ini"));
    EXPECT_EQ(GetPrivateProfileString("Q", "A", "none", 10, "verdex.ini"), "2");
    EXPECT_EQ(GetPrivateProfileString("Q", "Longer", "none", 10, "verdex.ini"), "none");
}
