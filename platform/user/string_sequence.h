// The items of a list or combo box: a sequence of texts kept in a counted
// tree of short blocks, so that finding an index, inserting and deleting
// anywhere cost O(log n) and a short move, and a sorted insertion finds its
// place in O(log n) comparisons. Reading the items in order costs no search.
#pragma once

#include <memory>
#include <string>

namespace user {

// Compares without regard to case (ASCII letters), as the sorted lists do.
int CompareNoCase(const std::string& a, const std::string& b);
bool StartsWithNoCase(const std::string& text, const std::string& prefix);

class StringSequence {
public:
    StringSequence();
    ~StringSequence();
    StringSequence(const StringSequence&) = delete;
    StringSequence& operator=(const StringSequence&) = delete;

    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::string& at(int index) const;
    void insert(int index, std::string text);
    void erase(int index);
    void clear();
    // The index a sorted sequence gives the text: after every item that
    // compares equal to it or below it.
    int sortedPlace(const std::string& text) const;

    struct Node;  // a block or an index node of the tree

private:
    std::unique_ptr<Node> root_;
    int size_ = 0;
    // The block found last and the index of its first item, until the
    // sequence changes: reads in order find their block without a search.
    mutable const Node* cursor_ = nullptr;
    mutable int cursorStart_ = 0;
};

}  // namespace user
