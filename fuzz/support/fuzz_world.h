// What every fuzz target shares: a private home for the run (drive C:, the
// profile directory, TMPDIR) and a way to stop on a broken promise.
#pragma once

#include <string>

struct FuzzWorld {
    std::string root;     // the temporary directory, removed at exit
    std::string home;     // HOME, drive C:
    std::string profile;  // XDG_CONFIG_HOME/quillmark
};

// Made once per process: points HOME, XDG_CONFIG_HOME and TMPDIR into a
// fresh temporary directory and resets the DOS layer onto it.
const FuzzWorld& MakeFuzzWorld();

// Stops the run with a report when a promise does not hold; libFuzzer keeps
// the input that did it.
void Require(bool holds, const std::string& what);

void WriteHostFile(const std::string& path, const std::string& bytes);
// The file's bytes; "" for a missing file.
std::string ReadHostFile(const std::string& path);
bool HostFileExists(const std::string& path);
// Shows bytes with control characters and non-ASCII escaped, for reports.
std::string Escaped(const std::string& bytes);
