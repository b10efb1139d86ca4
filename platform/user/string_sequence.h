// The items of a list or combo box: a sequence of texts kept in blocks, so
// that inserting or deleting anywhere costs a short move, and a sorted
// insertion finds its place in O(log n) comparisons.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace user {

// Compares without regard to case (ASCII letters), as the sorted lists do.
int CompareNoCase(const std::string& a, const std::string& b);
bool StartsWithNoCase(const std::string& text, const std::string& prefix);

class StringSequence {
public:
    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::string& at(int index) const;
    void insert(int index, std::string text);
    void erase(int index);
    void clear();
    // The index a sorted sequence gives the text: after every item that
    // compares equal to it or below it.
    int sortedPlace(const std::string& text) const;
private:
    static constexpr std::size_t BlockLimit = 512;
    std::pair<std::size_t, std::size_t> locate(int index) const;
    std::vector<std::vector<std::string>> blocks_;
    int size_ = 0;
};

}  // namespace user
