// Makes a benchmark's project current, its directories named as the
// program names them (under the drive that holds them).
#pragma once

#include <filesystem>
#include <string>

#include "platform/windows.h"
#include "settings/project_table.h"
#include "settings/settings_file.h"

namespace bench {

inline void MakeCurrent(const std::string& name, const std::string& work, const std::string& rcs) {
    const std::string workDos = HostToDosPath(std::filesystem::canonical(work).string());
    const std::string rcsDos = HostToDosPath(std::filesystem::canonical(rcs).string());
    AddProjectRecord(name, workDos, rcsDos, SpecIgnored, "");
    CurrentProject = name;
    CurrentWorkDir = workDos;
    CurrentRcsDir = rcsDos;
}

}  // namespace bench
