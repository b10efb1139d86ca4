// The messages' formats: how a checked format is filled. That a format
// which does not fit its arguments is refused by the compiler is shown by
// formats_compile.sh.
#include <gtest/gtest.h>

#include <string>

#include "platform/wintypes.h"
#include "services/message_format.h"

TEST(MessageFormat, FillsEachConversionWithItsArgument) {
    const char* none = nullptr;
    const WORD widest = 0xFFFF;
    struct Case {
        std::string filled, expected;
    } cases[] = {
        {FillFormat("Cannot open %s", std::string("a%sb%d.c")), "Cannot open a%sb%d.c"},
        {FillFormat("Only one instance of %s may be run.", "Quillmark"), "Only one instance of Quillmark may be run."},
        {FillFormat("%d projects already defined.", 64), "64 projects already defined."},
        {FillFormat("File %s too large, loading first %ld bytes.", std::string("r.tmp"), 65534L),
         "File r.tmp too large, loading first 65534 bytes."},
        // Numbers of every width come out whole, never cut to an int.
        {FillFormat("%d %d %d", 5000000000LL, -1, widest), "5000000000 -1 65535"},
        {FillFormat("100%% of %s", std::string("")), "100% of "},
        {FillFormat("%s", none), ""},
        {FillFormat("Out of timers."), "Out of timers."},
    };
    for (const Case& c : cases) EXPECT_EQ(c.filled, c.expected);
}
