// Telling exactly which host file a DOS path names.
#include <filesystem>
#include <system_error>

#include "platform/kernel.h"
#include "runner/file_operations.h"

std::string HostEntryName(const std::string& dosPath) {
    DosFileInfo info;
    if (DosStat(dosPath, &info) != 0) return "";
    return info.name;
}

bool HasExactEntry(const std::string& dosDirectory, const std::string& name) {
    std::string path = dosDirectory;
    if (path.empty() || path.back() != '\\') path += '\\';
    // The lookup ignores case, so makefile can find Makefile, and the comparison then refuses it.
    // An empty name is refused first, since it would equal the empty answer for a missing entry.
    return !name.empty() && HostEntryName(path + name) == name;
}

bool IsLink(const std::string& dosPath) {
    const std::string host = DosToHostPath(dosPath);
    std::error_code error;
    // With the error argument a failed query gives false instead of throwing.
    return !host.empty() && std::filesystem::is_symlink(host, error);
}

bool SameFile(const std::string& dosPathA, const std::string& dosPathB) {
    const std::string a = DosToHostPath(dosPathA);
    const std::string b = DosToHostPath(dosPathB);
    if (a.empty() || b.empty()) return false;
    std::error_code error;
    // A pair that cannot be examined counts as different files.
    return std::filesystem::equivalent(a, b, error) && !error;
}
