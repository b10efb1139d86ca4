// The blocked item sequence behind list and combo boxes, against a plain
// vector: inserts, sorted places and deletes across many block splits.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/user/string_sequence.h"

namespace {

TEST(StringSequence, KeepsOrderAcrossBlockSplitsAndMerges) {
    user::StringSequence sequence;
    std::vector<std::string> reference;
    std::mt19937 random(7);
    for (int step = 0; step < 6000; ++step) {
        int what = static_cast<int>(random() % 10);
        if (what < 6 || reference.empty()) {
            std::string text = (random() % 2 ? "F" : "f") + std::to_string(random() % 2000);
            int place = sequence.sortedPlace(text);
            auto expected = std::upper_bound(reference.begin(), reference.end(), text, [](const std::string& a, const std::string& b) {
                return user::CompareNoCase(a, b) < 0;
            });
            ASSERT_EQ(place, expected - reference.begin()) << "step " << step;
            sequence.insert(place, text);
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

TEST(StringSequence, ComparesWithoutRegardToCaseAndEqualItemsKeepTheirOrder) {
    user::StringSequence sequence;
    for (const char* text : {"b", "A", "a", "B", "c"}) sequence.insert(sequence.sortedPlace(text), text);
    std::vector<std::string> items;
    for (int i = 0; i < sequence.size(); ++i) items.push_back(sequence.at(i));
    EXPECT_EQ(items, (std::vector<std::string>{"A", "a", "b", "B", "c"}));
    EXPECT_TRUE(user::StartsWithNoCase("Main.C", "main."));
    EXPECT_FALSE(user::StartsWithNoCase("ma", "main"));
}

}  // namespace
