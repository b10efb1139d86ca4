// The blocked item sequence behind list and combo boxes, against a plain
// vector: inserts, sorted places and deletes across many block splits.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/user/string_sequence.h"

namespace {

// Runs the same inserts and deletes on the sequence and on a sorted vector and compares the two,
// so the vector serves as the model of right behaviour. A place comes from sortedPlace first and
// is then passed to insert, since insert takes a position and not an order. The random generators
// have fixed seeds, which makes a failing step repeatable. The last test checks the order of equal
// items on a list small enough to read.
TEST(StringSequence, KeepsOrderAcrossBlockSplitsAndMerges) {
    user::StringSequence sequence;
    std::vector<std::string> reference;
    std::mt19937 random(7);
    for (int step = 0; step < 6000; ++step) {
        int what = static_cast<int>(random() % 10);
        if (what < 6 || reference.empty()) {
            std::string text = (random() % 2 ? "F" : "f") + std::to_string(random() % 2000);
            int place = sequence.sortedPlace(text);
            // upper_bound gives the place after the last equal item, so a new "f7" belongs behind
            // an "F7" already there. With 2000 numbers in two cases such ties are frequent.
            auto expected = std::upper_bound(reference.begin(), reference.end(), text, [](const std::string& a, const std::string& b) {
                return user::CompareNoCase(a, b) < 0;
            });
            ASSERT_EQ(place, expected - reference.begin()) << "step " << step;
            sequence.insert(place, text);
            // The iterator is still valid here because the vector has not changed since the
            // search; inserting makes it stale.
            reference.insert(expected, text);
        } else {
            int index = static_cast<int>(random() % reference.size());
            sequence.erase(index);
            reference.erase(reference.begin() + index);
        }
        ASSERT_EQ(sequence.size(), static_cast<int>(reference.size()));
    }
    for (int i = 0; i < sequence.size(); ++i) ASSERT_EQ(sequence.at(i), reference[static_cast<std::size_t>(i)]);
    // Deleting from the front empties it, block by block.
    while (!sequence.empty()) sequence.erase(0);
    EXPECT_EQ(sequence.sortedPlace("x"), 0);
}

// Enough items for a tree of several levels, grown in random and in
// ascending order, then shrunk from the middle, the end and the front, so
// that blocks and index nodes split, join and the root comes and goes.
TEST(StringSequence, GrowsAndShrinksThroughSeveralLevels) {
    user::StringSequence sequence;
    std::vector<std::string> reference;
    auto same = [&](const char* phase) {
        ASSERT_EQ(sequence.size(), static_cast<int>(reference.size())) << phase;
        for (int i = 0; i < sequence.size(); ++i) ASSERT_EQ(sequence.at(i), reference[static_cast<std::size_t>(i)]) << phase;
        // Going backwards in strides of 97 makes successive lookups jump between distant places,
        // which the walk from the front does not do.
        for (int i = sequence.size() - 1; i >= 0; i -= 97) ASSERT_EQ(sequence.at(i), reference[static_cast<std::size_t>(i)]) << phase;
    };
    auto add = [&](const std::string& text) {
        auto expected = std::upper_bound(reference.begin(), reference.end(), text, [](const std::string& a, const std::string& b) {
            return user::CompareNoCase(a, b) < 0;
        });
        int place = sequence.sortedPlace(text);
        ASSERT_EQ(place, expected - reference.begin()) << text;
        sequence.insert(place, text);
        reference.insert(expected, text);
    };
    std::mt19937 random(11);
    for (int i = 0; i < 20000; ++i) add((random() % 2 ? "F" : "f") + std::to_string(random() % 5000));
    same("random adds");
    // Six digits throughout make text order equal number order, and "z" sorts behind the "f"
    // items, so each of these lands at the very end.
    for (int i = 0; i < 6000; ++i) add("z" + std::to_string(100000 + i));
    same("adds in order");
    for (int i = 0; i < 3000; ++i) {
        int at = static_cast<int>(random() % reference.size());
        sequence.erase(at);
        reference.erase(reference.begin() + at);
    }
    same("deletes anywhere");
    for (int i = 0; i < 8000; ++i) {
        sequence.erase(sequence.size() - 1);
        reference.pop_back();
    }
    same("deletes from the end");
    // The counts run 20000 and 6000 added, then 3000 and 8000 deleted, which leaves 15000 to take
    // from the front down to 50.
    while (reference.size() > 50) {
        sequence.erase(0);
        reference.erase(reference.begin());
    }
    same("deletes from the front");
    // Out of range: nothing happens.
    sequence.erase(-1);
    sequence.erase(sequence.size());
    same("deletes out of range");
    while (!reference.empty()) {
        int at = static_cast<int>(reference.size() / 2);
        sequence.erase(at);
        reference.erase(reference.begin() + at);
    }
    EXPECT_TRUE(sequence.empty());
    EXPECT_EQ(sequence.sortedPlace("x"), 0);
    sequence.insert(5, "again");  // past the end: appended
    EXPECT_EQ(sequence.at(0), "again");
}

TEST(StringSequence, ComparesWithoutRegardToCaseAndEqualItemsKeepTheirOrder) {
    user::StringSequence sequence;
    // Traced: "b" goes to 0, "A" to 0, "a" behind "A" to 1, "B" behind "b" to 3, and "c" to 4.
    for (const char* text : {"b", "A", "a", "B", "c"}) sequence.insert(sequence.sortedPlace(text), text);
    std::vector<std::string> items;
    for (int i = 0; i < sequence.size(); ++i) items.push_back(sequence.at(i));
    EXPECT_EQ(items, (std::vector<std::string>{"A", "a", "b", "B", "c"}));
    EXPECT_TRUE(user::StartsWithNoCase("Main.C", "main."));
    EXPECT_FALSE(user::StartsWithNoCase("ma", "main"));
}

}  // namespace
