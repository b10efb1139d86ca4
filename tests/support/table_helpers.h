// What the settings tests look at in a project table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/project_table.h"

using Names = std::vector<std::string>;

inline Names TableNames(const ProjectTableRecord& table) {
    Names names;
    for (int i = 0; i < table.Count; ++i)
        names.push_back(table.Projects[i].Name);
    return names;
}

// One project as "name|work|rcs|mode|specs", so a whole table compares at once.
inline Names TableRows(const ProjectTableRecord& table) {
    Names rows;
    for (int i = 0; i < table.Count; ++i) {
        const ProjectRecord& p = table.Projects[i];
        rows.push_back(p.Name + "|" + p.WorkDir + "|" + p.RcsDir + "|" + std::to_string(p.Mode) +
                       "|" + p.FileSpecs);
    }
    return rows;
}

// The table's invariants: the first Count slots in order, the rest blank.
inline void ExpectTableInvariants(const ProjectTableRecord& table) {
    ASSERT_LE(table.Count, MaxProjects);
    for (int i = 1; i < table.Count; ++i)
        EXPECT_LE(CompareProjectNames(table.Projects[i - 1].Name, table.Projects[i].Name), 0)
            << "slots " << i - 1 << " and " << i;
    for (int i = table.Count; i < MaxProjects; ++i) {
        const ProjectRecord& p = table.Projects[i];
        EXPECT_TRUE(p.Name.empty() && p.WorkDir.empty() && p.RcsDir.empty() && p.Mode == 0 &&
                    p.FileSpecs.empty())
            << "slot " << i << " is not blank";
    }
}
