/*
 * Replaces texts in a stream that arrives in chunks, keeping an undecided tail in pending_ between
 * calls of feed; flush must follow the last chunk or that tail is lost.
 */
#include "runner/harbel/path_filter.h"

PathFilter::PathFilter(std::vector<std::pair<std::string, std::string>> replacements)
    : replacements_(std::move(replacements)) {}

std::string PathFilter::feed(const std::string& chunk) {
    pending_ += chunk;
    std::string shown;
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        bool replaced = false;
        for (const auto& [from, to] : replacements_) {
            // The first matching pair wins; an empty text would match without moving pos and loop
            // forever.
            if (!from.empty() && pending_.compare(pos, from.size(), from) == 0) {
                shown += to;
                pos += from.size();
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        // Hold back a tail that is the start of a link path.
        bool partial = false;
        for (const auto& [from, to] : replacements_) {
            std::size_t left = pending_.size() - pos;
            // With "/a/RCS/" to replace, a chunk ending in "/a/R" leaves 4 bytes of 7, which wait
            // for more.
            if (left < from.size() && from.compare(0, left, pending_, pos, left) == 0) {
                partial = true;
                break;
            }
        }
        if (partial) break;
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
