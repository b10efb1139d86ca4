/*
 * Splits a lock text into holder and revision pairs, and decides from such pairs and a login whose
 * lock an unlock would take. The functions share no state.
 */
#include "runner/lock_holders.h"

#include <cctype>

#include "platform/kernel.h"

namespace {

bool IsRevisionNumber(const std::string& text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    std::size_t dots = 0;
    for (char c : text) {
        if (c == '.') ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    // A revision has an even number of fields; an odd number is a branch.
    return dots % 2 == 1;
}

}  // namespace

std::vector<HeldLock> LocksOfText(const std::string& lockText) {
    std::vector<HeldLock> locks;
    // Without a ";" find gives npos, and substr keeps the whole text.
    const std::string pairs = lockText.substr(0, lockText.find(';'));
    std::size_t start = 0;
    while (start < pairs.size()) {
        std::size_t end = pairs.find(' ', start);
        if (end == std::string::npos) end = pairs.size();
        const std::string pair = pairs.substr(start, end - start);
        // The last colon splits the pair; "[unlocked]" has none and is dropped.
        const std::size_t colon = pair.rfind(':');
        if (colon != std::string::npos && colon > 0 && colon + 1 < pair.size())
            locks.push_back({pair.substr(0, colon), pair.substr(colon + 1)});
        // In "ann:1.3 bob:1.4" end is 7, so the next pair starts at 8.
        start = end + 1;
    }
    return locks;
}

// *which is written only for Own and Other; otherwise it keeps its old value.
UnlockTakes WhatUnlockTakes(const std::vector<HeldLock>& locks, const std::string& revision,
                            const std::string& caller, HeldLock* which) {
    if (!revision.empty()) {
        if (!IsRevisionNumber(revision)) return UnlockTakes::Nothing;
        for (const HeldLock& lock : locks) {
            if (lock.revision != revision) continue;
            *which = lock;
            return lock.holder == caller ? UnlockTakes::Own : UnlockTakes::Other;
        }
        return UnlockTakes::Nothing;
    }
    // The caller's own lock wins even when others hold locks too; of several own locks, the first
    // listed is taken.
    for (const HeldLock& lock : locks)
        if (lock.holder == caller) {
            *which = lock;
            return UnlockTakes::Own;
        }
    if (locks.empty()) return UnlockTakes::Nothing;
    if (locks.size() > 1) return UnlockTakes::OneOfSeveral;
    *which = locks.front();
    return UnlockTakes::Other;
}

std::string RcsCallerLogin() {
    // A variable set to empty text counts as unset, so the next source is tried.
    for (const char* name : {"LOGNAME", "USER"}) {
        bool defined = false;
        std::string value = GetEnvironmentText(name, &defined);
        if (defined && !value.empty()) return value;
    }
    return ProcessAccountName();
}
