// Checks a sequence of messages and events against the expected order,
// where some entries may be missing; a failure shows the actual sequence.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace layertest {

struct Expected {
    std::string entry;
    bool optional = false;
};

inline testing::AssertionResult InOrder(const std::vector<std::string>& actual, const std::vector<Expected>& expected) {
    std::size_t next = 0;
    bool matched = true;
    for (const Expected& e : expected) {
        if (next < actual.size() && actual[next] == e.entry) ++next;
        else if (!e.optional) matched = false;
    }
    if (matched && next == actual.size()) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "expected:";
    for (const Expected& e : expected) failure << "\n  " << e.entry << (e.optional ? " (optional)" : "");
    failure << "\nactual:";
    for (const std::string& entry : actual) failure << "\n  " << entry;
    return failure;
}

}  // namespace layertest
