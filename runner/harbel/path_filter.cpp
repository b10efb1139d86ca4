/*
 * Replaces known paths in text that arrives in arbitrary pieces. Each feed joins its chunk to the
 * tail held in pending_, scans from the front, and stops where the remaining bytes could still
 * grow into a path. The input passed over is remembered in recent_, from which inKeyword decides
 * between the two replacement texts. A flush has to follow the last feed, or the held tail is
 * lost.
 */
#include "runner/harbel/path_filter.h"

#include <algorithm>

namespace {

const char* const KeywordStarts[] = {"$Source: ", "$Header: "};
constexpr std::size_t RecentBytes = 9;  // the length of each keyword start

}  // namespace

PathFilter::PathFilter(std::vector<PathShown> replacements) : replacements_(std::move(replacements)) {
    replacements_.erase(std::remove_if(replacements_.begin(), replacements_.end(),
                                       [](const PathShown& each) { return each.from.empty(); }),
                        replacements_.end());
    // The scan in feed takes the first match, so this order is what makes the longest path win;
    // among equal paths the first one given is used.
    std::stable_sort(replacements_.begin(), replacements_.end(),
                     [](const PathShown& a, const PathShown& b) { return a.from.size() > b.from.size(); });
}

bool PathFilter::inKeyword() const {
    for (const char* start : KeywordStarts) {
        const std::string keyword(start);
        if (recent_.size() >= keyword.size() &&
            recent_.compare(recent_.size() - keyword.size(), keyword.size(), keyword) == 0)
            return true;
    }
    return false;
}

std::string PathFilter::feed(const std::string& chunk) {
    pending_ += chunk;
    std::string shown;
    std::size_t pos = 0;
    auto consumed = [this](const char* input, std::size_t size) {
        recent_.append(input, size);
        // Trimmed only beyond 72 bytes, to spare an erase for each byte; the 9 kept still hold a
        // whole keyword start.
        if (recent_.size() > 8 * RecentBytes) recent_.erase(0, recent_.size() - RecentBytes);
    };
    while (pos < pending_.size()) {
        // The longest first: a tail that may still become a longer path
        // waits for more input, even where a shorter one is there whole.
        const PathShown* found = nullptr;
        bool partial = false;
        const std::size_t left = pending_.size() - pos;
        for (const PathShown& each : replacements_) {
            if (left < each.from.size()) {
                // With "/a/b/c" and "/a/b" known and just "/a/b" left, the longer one is tried
                // first and fits so far, so nothing is replaced yet.
                if (each.from.compare(0, left, pending_, pos, left) == 0) {
                    partial = true;
                    break;
                }
            } else if (pending_.compare(pos, each.from.size(), each.from) == 0) {
                found = &each;
                break;
            }
        }
        if (partial) break;
        if (found) {
            if (inKeyword()) {
                shown += found->inKeyword;
                ++keywordReplacements_;
            } else {
                shown += found->to;
            }
            // The original path is recorded, not its replacement, so keywords are recognised in
            // the tool's own text.
            consumed(found->from.data(), found->from.size());
            pos += found->from.size();
            continue;
        }
        consumed(&pending_[pos], 1);
        shown += pending_[pos++];
    }
    pending_.erase(0, pos);
    return shown;
}

std::string PathFilter::flush() {
    std::string rest;
    rest.swap(pending_);
    return rest;
}
