/*
 * Builds a private directory tree for each test, points the environment at it and resets the drive
 * layer, then removes the tree afterwards. The helpers go straight to the host file system, so
 * tests can prepare and check files independently of the DOS calls they examine.
 */
#include "tests/kernel/kernel_fixture.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/kernel.h"

namespace fs = std::filesystem;

void KernelTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "qmkernel.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    char real[PATH_MAX];
    // Resolves symbolic links, because getcwd returns resolved paths and tests compare against
    // them.
    ASSERT_NE(realpath(pattern.c_str(), real), nullptr);
    root = real;
    home = root + "/home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    profile = root + "/config/quillmark";
    DosReset();
}

void KernelTest::TearDown() {
    // The process may still stand inside the tree, so it leaves before the removal.
    if (chdir("/") != 0) ADD_FAILURE() << "cannot leave the test directory";
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::string KernelTest::Host(const std::string& relative) const {
    return relative.empty() ? home : home + "/" + relative;
}

std::string KernelTest::Write(const std::string& relative, const std::string& text) {
    // Absolute paths are used as given, and others go below home.
    const std::string path = relative[0] == '/' ? relative : Host(relative);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void KernelTest::MakeDir(const std::string& relative) { fs::create_directories(Host(relative)); }

std::string KernelTest::Read(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool KernelTest::Exists(const std::string& hostPath) {
    std::error_code ignored;
    // Looks at a link itself, so a dangling one counts as existing.
    return fs::exists(fs::symlink_status(hostPath, ignored));
}

std::vector<std::string> KernelTest::Names(const std::string& hostDir) {
    std::vector<std::string> names;
    std::error_code ignored;
    // An unreadable or missing directory gives an empty list.
    for (const auto& entry : fs::directory_iterator(hostDir, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string KernelTest::RealCwd() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}
