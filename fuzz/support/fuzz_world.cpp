/*
 * Builds a throwaway directory tree for a fuzz process and gives the targets their checks and
 * host-file access. The first call of MakeFuzzWorld makes the tree, points the environment into it
 * and only then resets the DOS layer; later calls return the same object. Set-up and file writing
 * report through Require, which ends the process.
 */
#include "support/fuzz_world.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/kernel.h"

namespace {

std::string TheRoot;

void RemoveWorld() {
    // With an error code passed in, a removal that fails does not throw while the process exits.
    std::error_code ignored;
    if (!TheRoot.empty()) std::filesystem::remove_all(TheRoot, ignored);
}

}  // namespace

const FuzzWorld& MakeFuzzWorld() {
    static FuzzWorld world;
    if (!world.root.empty()) return world;
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp overwrites the X characters in place, so pattern holds the real path afterwards.
    // TMPDIR is read here before it is pointed into the new tree below.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillmark-fuzz.XXXXXX";
    Require(mkdtemp(pattern.data()) != nullptr, "cannot make a temporary directory");
    world.root = pattern;
    TheRoot = pattern;
    std::atexit(RemoveWorld);
    world.home = world.root + "/home";
    const std::string config = world.root + "/config";
    world.profile = config + "/quillmark";
    const std::string temp = world.root + "/tmp";
    std::filesystem::create_directories(world.home);
    std::filesystem::create_directories(world.profile);
    std::filesystem::create_directories(temp);
    setenv("HOME", world.home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("TMPDIR", temp.c_str(), 1);
    Require(chdir(world.home.c_str()) == 0, "cannot enter the home directory");
    DosReset();
    // The profile directory is canonical from here on (the drive map resolves
    // links in its roots; the profile directory is taken as given).
    world.home = DosDriveRoot('C');
    return world;
}

void Require(bool holds, const std::string& what) {
    if (holds) return;
    std::fprintf(stderr, "\n*** broken promise: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out), "cannot write " + path);
}

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HostFileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The bytes A, line feed and double quote come out as "A\x0A\"", outer quotes included. Going
// through unsigned char keeps 0xC3 at two hex digits, without sign extension.
std::string Escaped(const std::string& bytes) {
    std::string shown = "\"";
    for (unsigned char c : bytes) {
        if (c == '\\' || c == '"') {
            shown += '\\';
            shown += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    return shown + "\"";
}
