#include "runner/rcs_lock_files.h"

#include <unordered_map>

#include "runner/shared/rcs_names.h"

namespace {

bool IsCommaLock(const std::string& name) {
    return name.size() >= 3 && name.front() == ',' && name.back() == ',';
}

bool IsRegularFile(const DlgDirEntry& entry) {
    return !(entry.info.attributes & (DOS_A_SUBDIR | DOS_A_DEVICE));
}

}  // namespace

std::vector<std::string> RcsLockFileNames(const std::string& rcsName) {
    if (IsSuffixedRcsName(rcsName)) return {"," + WorkingNameOf(rcsName) + ","};
    std::vector<std::string> names;
    // A name that ends in "_" would be its own lock file.
    if (!rcsName.empty() && rcsName.back() != '_') names.push_back(rcsName.substr(0, rcsName.size() - 1) + "_");
    const std::size_t dot = rcsName.rfind('.');
    if (dot != std::string::npos && dot > 0 && dot + 1 < rcsName.size()) {
        std::string classic = rcsName.substr(0, dot) + "._";
        if (classic != rcsName && (names.empty() || names[0] != classic)) names.push_back(classic);
    }
    return names;
}

std::vector<RcsLockFile> TakeRcsLockFiles(std::vector<DlgDirEntry>* entries, bool besideWorkingFiles) {
    // The bare lock names of the bare RCS files, GNU RCS's form first; only
    // where an empty file ends in "_" (most directories have none).
    bool bareLocks = false;
    for (const DlgDirEntry& entry : *entries)
        bareLocks = bareLocks || (entry.info.size == 0 && !entry.info.name.empty() && entry.info.name.back() == '_');
    std::unordered_map<std::string, std::string> lockedBy;
    if (!besideWorkingFiles && bareLocks)
        for (const DlgDirEntry& entry : *entries)
            if (IsRegularFile(entry) && !IsSuffixedRcsName(entry.info.name) && !IsCommaLock(entry.info.name))
                for (const std::string& lock : RcsLockFileNames(entry.info.name))
                    if (lock != entry.info.name) lockedBy.emplace(lock, entry.info.name);
    std::vector<RcsLockFile> locks;
    std::vector<DlgDirEntry> rest;
    rest.reserve(entries->size());
    for (DlgDirEntry& entry : *entries) {
        const std::string& name = entry.info.name;
        std::string rcsName;
        if (IsRegularFile(entry)) {
            if (IsCommaLock(name)) rcsName = name.substr(1, name.size() - 2) + RcsSuffix;
            // A bare lock name may be an RCS file's own ("test_" beside
            // "tests"): only an empty one, which no RCS file is, is taken.
            else if (auto found = lockedBy.find(name); found != lockedBy.end() && entry.info.size == 0)
                rcsName = found->second;
        }
        if (rcsName.empty()) rest.push_back(std::move(entry));
        else locks.push_back({std::move(entry), rcsName});
    }
    *entries = std::move(rest);
    return locks;
}

std::string LockFileAge(std::time_t made, std::time_t now) {
    const long long seconds = now > made ? static_cast<long long>(now - made) : 0;
    auto count = [](long long n, const char* unit) {
        return std::to_string(n) + " " + unit + " old";
    };
    if (seconds < 60) return "less than a minute old";
    if (seconds < 3600) return count(seconds / 60, "min");
    if (seconds < 2 * 86400) return count(seconds / 3600, "h");
    return count(seconds / 86400, "days");
}
