// The command-line quoting rule: every word comes back as it went.
#include <random>

#include "platform/cmdline.h"
#include <gtest/gtest.h>

using Words = std::vector<std::string>;

// A word goes bare unless it is empty or holds a blank, a tab or a quote. Backslashes are doubled
// only where a quote follows, the closing one included: x\"y has one before its quote, so two
// stand for it and a third escapes the quote.
TEST(CommandLine, QuotesOnlyWhatNeedsIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"ci", "ci"},
        {"C:\\dir\\", "C:\\dir\\"},
        {"-Fci.fil", "-Fci.fil"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"a\tb", "\"a\tb\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\my dir\\", "\"C:\\my dir\\\\\""},
        {"x\\\"y", "\"x\\\\\\\"y\""},
    };
    for (const auto& [word, quoted] : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(QuoteArgument(word), quoted);
    }
}

// Quotes group but do not end a word, so "a b"c is the one word a bc; an unclosed quote runs to
// the line's end. Backslashes with no quote after them stay as they are, even in pairs.
TEST(CommandLine, SplitsLinesAsWritten) {
    const std::pair<std::string, Words> cases[] = {
        {"harbel.pif  con: ci.txt ci -Fci.fil", {"harbel.pif", "con:", "ci.txt", "ci", "-Fci.fil"}},
        {"  \t lead and trail \t ", {"lead", "and", "trail"}},
        {"", {}},
        {"   ", {}},
        {"\"a b\"c d", {"a bc", "d"}},
        {"\"\" x \"\"", {"", "x", ""}},
        {"a\\\\b c\\", {"a\\\\b", "c\\"}},
        {"\"unterminated word", {"unterminated word"}},
        {"\\\"quoted\\\"", {"\"quoted\""}},
    };
    for (const auto& [line, words] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(SplitCommandLine(line), words);
    }
}

TEST(CommandLine, EveryWordRoundTrips) {
    const Words fixed[] = {
        {"a"}, {""}, {"", ""}, {"two words"}, {"say \"hi\""}, {"C:\\dir\\"},
        {"C:\\dir with blank\\"}, {"\\\\server\\\"x"}, {"-Fci.fil", "-m\"x y\""},
        {"\""}, {"\\"}, {"\\\""}, {"trailing\\\\"}, {"-", "--", "-x y"},
    };
    for (const Words& words : fixed) {
        SCOPED_TRACE(JoinCommandLine(words));
        EXPECT_EQ(SplitCommandLine(JoinCommandLine(words)), words);
    }
    // And words made of nothing but the troublesome characters.
    std::mt19937 random(12345);
    // A plain array, not a string literal, so sizeof counts these six characters and no
    // terminating zero.
    const char alphabet[] = {'a', ' ', '\t', '"', '\\', '-'};
    for (int round = 0; round < 3000; ++round) {
        // One to three words of zero to six characters, so empty words turn up too; the fixed seed
        // makes a failing line come back on the next run.
        Words words(1 + random() % 3);
        for (std::string& w : words)
            for (unsigned n = random() % 7; n; --n) w += alphabet[random() % sizeof alphabet];
        const std::string line = JoinCommandLine(words);
        ASSERT_EQ(SplitCommandLine(line), words) << line;
    }
}
