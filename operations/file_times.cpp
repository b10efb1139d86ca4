/*
 * Helpers for matching directory listings by name: one folds text to lower case, the other indexes
 * a listing by item.
 */
#include "operations/file_times.h"

#include <cctype>

std::string LowerCase(std::string text) {
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The map points into listed, which must outlive it and not be resized; of two entries with the
// same item, the first stays.
std::unordered_map<std::string, const DlgDirEntry*> EntriesByItem(const std::vector<DlgDirEntry>& listed) {
    std::unordered_map<std::string, const DlgDirEntry*> byItem;
    byItem.reserve(listed.size());
    for (const DlgDirEntry& entry : listed) byItem.emplace(entry.item, &entry);
    return byItem;
}

