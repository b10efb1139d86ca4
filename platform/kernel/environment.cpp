// The environment as the system's code sees it.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/kernel.h"
#include "platform/kernel/dos_internal.h"

using namespace dos;

namespace {

// ROOTDIR told the DOS RCS tools where they were installed. GNU RCS needs
// no such variable, so the installation the runner will use stands in for
// it: the directory above the "ci" found on PATH, as a DOS path. Without
// GNU RCS there is none, and the program's warning says what is missing.
std::string RcsInstallationRoot() {
    const std::string ci = FindProgramOnPath("ci");
    if (ci.empty()) return "";
    return HostToDosPath(HostDirName(HostDirName(ci)));
}

}  // namespace

std::string GetEnvironmentText(const char* name, bool* defined) {
    const char* value = name ? std::getenv(name) : nullptr;
    std::string text = value ? value : "";
    if (!value && name && std::strcmp(name, "ROOTDIR") == 0) text = RcsInstallationRoot();
    if (defined) *defined = value != nullptr || !text.empty();
    return text;
}

std::string ProcessAccountName() {
    const struct passwd* account = getpwuid(getuid());
    return account && account->pw_name ? account->pw_name : "";
}
