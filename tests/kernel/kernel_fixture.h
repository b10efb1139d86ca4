// A fresh world per test: HOME (drive C:) and XDG_CONFIG_HOME point into a
// new temporary directory, and the drive state is read again.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Host path below the home directory; creates parent directories.
    std::string Host(const std::string& relative) const;
    std::string Write(const std::string& relative, const std::string& text);
    void MakeDir(const std::string& relative);
    static std::string Read(const std::string& hostPath);
    static bool Exists(const std::string& hostPath);
    // The names in a host directory, sorted, hidden ones included.
    static std::vector<std::string> Names(const std::string& hostDir);
    static std::string RealCwd();

    std::string root;     // the temporary directory
    std::string home;     // C:
    std::string profile;  // the profile directory
};
