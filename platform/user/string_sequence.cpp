#include "platform/user/string_sequence.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

namespace user {
namespace {

// Short blocks keep the move of an insertion small; wide inner nodes keep
// the tree shallow (four levels hold a million items).
constexpr std::size_t LeafRoom = 64;
constexpr std::size_t InnerRoom = 64;

unsigned char FoldAscii(unsigned char c) { return static_cast<unsigned char>(static_cast<unsigned>(c - 'A') < 26u ? c + ('a' - 'A') : c); }

bool Below(const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; }

}  // namespace

int CompareNoCase(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
        unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (FoldAscii(static_cast<unsigned char>(text[i])) != FoldAscii(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// A leaf holds texts; an inner node holds its children with the number of
// texts below each and the first text of each (for the sorted search).
// Only the root may be empty.
struct StringSequence::Node {
    bool leaf = true;
    std::vector<std::string> items;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<int> counts;
    std::vector<std::string> firsts;

    std::size_t width() const { return leaf ? items.size() : children.size(); }
    // Asks for the texts a search of the node reads, all at once: in a long
    // list they are seldom in the cache, and one wait beats one per probe.
    void prefetch() const {
        const auto* begin = reinterpret_cast<const char*>(leaf ? items.data() : firsts.data());
        std::size_t bytes = (leaf ? items.size() : firsts.size()) * sizeof(std::string);
        for (std::size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(begin + offset);
    }
    std::size_t room() const { return leaf ? LeafRoom : InnerRoom; }
    const std::string& first() const { return leaf ? items.front() : firsts.front(); }
    int total() const { return leaf ? static_cast<int>(items.size()) : std::accumulate(counts.begin(), counts.end(), 0); }

    // Moves the entries from `from` on into a new node of the same kind.
    std::unique_ptr<Node> splitAt(std::size_t from) {
        auto sibling = std::make_unique<Node>();
        sibling->leaf = leaf;
        auto tail = [from](auto& source, auto& target) {
            auto start = source.begin() + static_cast<std::ptrdiff_t>(from);
            target.assign(std::make_move_iterator(start), std::make_move_iterator(source.end()));
            source.erase(start, source.end());
        };
        if (leaf) {
            tail(items, sibling->items);
        } else {
            tail(children, sibling->children);
            tail(counts, sibling->counts);
            tail(firsts, sibling->firsts);
        }
        return sibling;
    }

    // Takes every entry of the next node at the end.
    void absorb(Node& next) {
        auto append = [](auto& target, auto& source) {
            target.insert(target.end(), std::make_move_iterator(source.begin()), std::make_move_iterator(source.end()));
            source.clear();
        };
        if (leaf) {
            append(items, next.items);
        } else {
            append(children, next.children);
            append(counts, next.counts);
            append(firsts, next.firsts);
        }
    }

    void removeChild(std::size_t c) {
        auto at = [c](auto& v) { return v.begin() + static_cast<std::ptrdiff_t>(c); };
        children.erase(at(children));
        counts.erase(at(counts));
        firsts.erase(at(firsts));
    }

    void insertChild(std::size_t c, std::unique_ptr<Node> child) {
        auto at = [c](auto& v) { return v.begin() + static_cast<std::ptrdiff_t>(c); };
        counts.insert(at(counts), child->total());
        firsts.insert(at(firsts), child->first());
        children.insert(at(children), std::move(child));
    }
};

namespace {

using Node = StringSequence::Node;

// The child of an inner node holding a position, scanning from the nearer
// end, so that work at either end of a list costs the same. `total` is the
// node's number of texts; `index` becomes the index within the child. A
// position between two children (an insertion) goes to the end of the
// first, so that the second's first text stays.
std::size_t ChildAt(const Node& node, int total, int* index, bool between) {
    const std::vector<int>& counts = node.counts;
    std::size_t c;
    int before;
    if (*index <= total / 2) {
        c = 0;
        before = 0;
        while (c + 1 < counts.size() && (between ? *index > before + counts[c] : *index >= before + counts[c]))
            before += counts[c++];
    } else {
        c = counts.size() - 1;
        before = total - counts[c];
        while (c > 0 && (between ? *index <= before : *index < before)) before -= counts[--c];
    }
    *index -= before;
    return c;
}

}  // namespace

StringSequence::StringSequence() = default;
StringSequence::~StringSequence() = default;

const std::string& StringSequence::at(int index) const {
    if (cursor_ && index >= cursorStart_ && index - cursorStart_ < static_cast<int>(cursor_->items.size()))
        return cursor_->items[static_cast<std::size_t>(index - cursorStart_)];
    const Node* node = root_.get();
    int total = size_;
    int local = index;
    while (!node->leaf) {
        std::size_t c = ChildAt(*node, total, &local, false);
        total = node->counts[c];
        node = node->children[c].get();
    }
    cursor_ = node;
    cursorStart_ = index - local;
    return node->items[static_cast<std::size_t>(local)];
}

namespace {

// Inserts below the node; gives the new right sibling when the node had to
// split.
std::unique_ptr<Node> InsertBelow(Node& node, int total, int index, std::string&& text) {
    if (node.leaf) {
        node.items.insert(node.items.begin() + index, std::move(text));
        if (node.items.size() <= LeafRoom) return nullptr;
        // A block filled at its end (texts added in order) stays full.
        bool atEnd = static_cast<std::size_t>(index) == node.items.size() - 1;
        return node.splitAt(atEnd ? LeafRoom : node.items.size() / 2);
    }
    std::size_t c = ChildAt(node, total, &index, true);
    std::unique_ptr<Node> split = InsertBelow(*node.children[c], node.counts[c], index, std::move(text));
    ++node.counts[c];
    if (index == 0) node.firsts[c] = node.children[c]->first();
    if (!split) return nullptr;
    node.counts[c] -= split->total();
    node.insertChild(c + 1, std::move(split));
    if (node.children.size() <= InnerRoom) return nullptr;
    return node.splitAt(node.children.size() / 2);
}

void EraseBelow(Node& node, int total, int index) {
    if (node.leaf) {
        node.items.erase(node.items.begin() + index);
        return;
    }
    std::size_t c = ChildAt(node, total, &index, false);
    Node& child = *node.children[c];
    EraseBelow(child, node.counts[c], index);
    --node.counts[c];
    if (child.width() == 0) {
        node.removeChild(c);
        return;
    }
    if (index == 0) node.firsts[c] = child.first();
    // A child down to a quarter of its room joins a neighbour when the
    // two fit in one.
    if (child.width() * 4 >= child.room()) return;
    std::size_t left = c > 0 ? c - 1 : c;
    std::size_t right = left + 1;
    if (right >= node.children.size()) return;
    Node& a = *node.children[left];
    Node& b = *node.children[right];
    if (a.width() + b.width() > a.room()) return;
    a.absorb(b);
    node.counts[left] += node.counts[right];
    node.removeChild(right);
}

}  // namespace

void StringSequence::insert(int index, std::string text) {
    index = std::clamp(index, 0, size_);
    cursor_ = nullptr;
    if (!root_) root_ = std::make_unique<Node>();
    std::unique_ptr<Node> split = InsertBelow(*root_, size_, index, std::move(text));
    ++size_;
    if (!split) return;
    auto root = std::make_unique<Node>();
    root->leaf = false;
    root->insertChild(0, std::move(root_));
    root->insertChild(1, std::move(split));
    root_ = std::move(root);
}

void StringSequence::erase(int index) {
    if (index < 0 || index >= size_) return;
    cursor_ = nullptr;
    EraseBelow(*root_, size_, index);
    --size_;
    while (!root_->leaf && root_->children.size() == 1) root_ = std::move(root_->children.front());
    if (size_ == 0) root_.reset();
}

void StringSequence::clear() {
    cursor_ = nullptr;
    root_.reset();
    size_ = 0;
}

int StringSequence::sortedPlace(const std::string& text) const {
    if (!root_) return 0;
    const Node* node = root_.get();
    node->prefetch();
    int before = 0;
    while (!node->leaf) {
        // The last child whose first text is not above the text holds the place.
        auto above = std::upper_bound(node->firsts.begin() + 1, node->firsts.end(), text, Below);
        std::size_t c = static_cast<std::size_t>(above - node->firsts.begin()) - 1;
        node->children[c]->prefetch();
        before = std::accumulate(node->counts.begin(), node->counts.begin() + static_cast<std::ptrdiff_t>(c), before);
        node = node->children[c].get();
    }
    auto at = std::upper_bound(node->items.begin(), node->items.end(), text, Below);
    return before + static_cast<int>(at - node->items.begin());
}

}  // namespace user
