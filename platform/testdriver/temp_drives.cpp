// A fresh world per test: HOME (drive C:) and XDG_CONFIG_HOME in a new
// temporary directory, the drive map read again.
#include <filesystem>
#include <fstream>

#include <cstdlib>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform/testdriver.h"

namespace testdriver {
namespace {

// Points HOME and XDG_CONFIG_HOME into a new temporary directory for the life of a TempDrives
// object and puts the old environment back afterwards. The constructor records the old values
// before it overwrites them; the destructor replays that record, then deletes the tree. The record
// is one list for the whole process, cleared by each constructor, so two objects must not overlap.
struct SavedVariable {
    std::string name;
    bool defined = false;
    std::string value;
};

std::vector<SavedVariable>& saved() {
    static std::vector<SavedVariable> s;
    return s;
}

// Keeps an unset variable apart from one set to an empty string, because the destructor unsets the
// first but restores the second.
void Save(const char* name) {
    const char* value = std::getenv(name);
    saved().push_back(SavedVariable{name, value != nullptr, value ? value : ""});
}

}  // namespace

TempDrives::TempDrives() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmark-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable copy with its own
    // terminator.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    root_ = made ? made : pattern;
    std::filesystem::create_directories(root_ + "/home");
    std::filesystem::create_directories(root_ + "/config");
    saved().clear();
    Save("HOME");
    Save("XDG_CONFIG_HOME");
    setenv("HOME", (root_ + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    DosReset();
}

TempDrives::~TempDrives() {
    for (const SavedVariable& v : saved()) {
        if (v.defined) setenv(v.name.c_str(), v.value.c_str(), 1);
        else unsetenv(v.name.c_str());
    }
    saved().clear();
    // A test may have left the process inside the tree, so step out before it is removed.
    if (chdir("/") != 0) {
    }
    DosReset();
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

const std::string& TempDrives::root() const { return root_; }

std::string TempDrives::home() const { return root_ + "/home"; }

std::string TempDrives::mapDrive(char letter) {
    std::string dir = root_ + "/drive-" + static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    std::filesystem::create_directories(dir);
    DosMapDrive(letter, dir);
    return dir;
}

std::string TempDrives::write(const std::string& relativeHostPath, const std::string& text) {
    std::filesystem::path path = std::filesystem::path(home()) / relativeHostPath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    DosFlushDirectoryCache();
    return path.string();
}

}  // namespace testdriver
