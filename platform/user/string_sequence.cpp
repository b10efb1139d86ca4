#include "platform/user/string_sequence.h"

#include <algorithm>
#include <tuple>
#include <cctype>

namespace user {

int CompareNoCase(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::pair<std::size_t, std::size_t> StringSequence::locate(int index) const {
    std::size_t rest = static_cast<std::size_t>(index);
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        if (rest < blocks_[b].size()) return {b, rest};
        rest -= blocks_[b].size();
    }
    return {blocks_.size(), 0};
}

const std::string& StringSequence::at(int index) const {
    auto [b, i] = locate(index);
    return blocks_[b][i];
}

void StringSequence::insert(int index, std::string text) {
    index = std::clamp(index, 0, size_);
    if (blocks_.empty()) blocks_.emplace_back();
    std::size_t b, i;
    if (index == size_) {
        b = blocks_.size() - 1;
        i = blocks_[b].size();
    } else {
        std::tie(b, i) = locate(index);
    }
    auto& block = blocks_[b];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(i), std::move(text));
    ++size_;
    if (block.size() > BlockLimit) {
        std::vector<std::string> upper(std::make_move_iterator(block.begin() + BlockLimit / 2),
                                       std::make_move_iterator(block.end()));
        block.resize(BlockLimit / 2);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
    }
}

void StringSequence::erase(int index) {
    if (index < 0 || index >= size_) return;
    auto [b, i] = locate(index);
    auto& block = blocks_[b];
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(i));
    --size_;
    if (block.empty()) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
}

void StringSequence::clear() {
    blocks_.clear();
    size_ = 0;
}

int StringSequence::sortedPlace(const std::string& text) const {
    // The first block whose last item sorts above the text holds the place.
    auto block = std::upper_bound(blocks_.begin(), blocks_.end(), text,
                                  [](const std::string& t, const std::vector<std::string>& b) {
                                      return CompareNoCase(t, b.back()) < 0;
                                  });
    int before = 0;
    for (auto it = blocks_.begin(); it != block; ++it) before += static_cast<int>(it->size());
    if (block == blocks_.end()) return before;
    auto at = std::upper_bound(block->begin(), block->end(), text,
                               [](const std::string& t, const std::string& item) { return CompareNoCase(t, item) < 0; });
    return before + static_cast<int>(at - block->begin());
}

}  // namespace user
