// Widths in bytes: a cut ends before a letter it would split, and only there.
#include <gtest/gtest.h>

#include "platform/kernel.h"

TEST(TextCut, NeverEndsInsideALetter) {
    // limit is the room in bytes and kept the length expected back, never above limit.
    // "caf\xC3\xA9" is five bytes: limit 5 keeps all, while limit 4 would part C3 from A9, so only
    // the three bytes of "caf" stay.
    struct Case {
        const char* what;
        std::string text;
        std::size_t limit, kept;
    } const cases[] = {
        {"fits whole", "caf\xC3\xA9", 5, 5},
        {"ASCII cut", "abcdef", 3, 3},
        {"two-byte letter split", "caf\xC3\xA9", 4, 3},
        {"three-byte letter split after one", "a\xE2\x82\xAC", 2, 1},
        {"three-byte letter split after two", "a\xE2\x82\xAC", 3, 1},
        {"four-byte letter split", "\xF0\x9F\x98\x80x", 3, 0},
        {"cut right after a letter", "\xC3\xA9\xC3\xA9", 2, 2},
        {"Latin-1 bytes are letters of their own", "caf\xE9s", 4, 4},
        {"stray continuation bytes are cut anywhere", "a\x80\x80\x80\x80", 3, 3},
        {"a broken sequence is cut where asked", "a\xC3x", 2, 2},
        {"nothing kept", "\xC3\xA9", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bytes that form no whole letter get no such step back: "a\xC3x" at limit 2 keeps both.
        EXPECT_EQ(Utf8FitLength(c.text, c.limit), c.kept);
    }
}
