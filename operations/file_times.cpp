#include "operations/file_times.h"

#include <cctype>
#include <vector>

#include "platform/kernel.h"

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

DirectoryTimes ScanDirectoryTimes(const std::string& dosDirectory) {
    DirectoryTimes result;
    std::vector<DosFileInfo> entries;
    result.listed = DosListDirectory(dosDirectory, &entries);
    result.times.reserve(entries.size());
    for (const DosFileInfo& entry : entries) {
        if (entry.attributes & DOS_A_SUBDIR) continue;
        std::string key = LowerCase(entry.name);
        auto [slot, added] = result.times.try_emplace(key, entry.writeTime);
        if (!added && entry.name == key) slot->second = entry.writeTime;
    }
    return result;
}

bool FindWriteTime(const DirectoryTimes& directory, const std::string& name, std::time_t* time) {
    auto found = directory.times.find(LowerCase(name));
    if (found == directory.times.end()) return false;
    *time = found->second;
    return true;
}
