// Last-write times of a whole directory from one scan, so that a suggestion
// over thousands of files costs one stat per file and no path resolution.
#pragma once

#include <ctime>
#include <string>
#include <unordered_map>

// Files only (no directories), keyed by the lower-cased name as listings
// show it; where names differ only in case, the one equal to its key wins,
// as a DOS path resolves to it first.
struct DirectoryTimes {
    std::unordered_map<std::string, std::time_t> times;
    bool listed = false;  // false when the directory could not be read
};

DirectoryTimes ScanDirectoryTimes(const std::string& dosDirectory);
// The file's last-write time; false when no such file was listed.
bool FindWriteTime(const DirectoryTimes& directory, const std::string& name, std::time_t* time);
// Lower case, as the dialogs' listings show names.
std::string LowerCase(std::string text);
