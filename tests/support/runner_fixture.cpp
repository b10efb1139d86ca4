/*
 * Gives a test a live dialog and a current project directory on temporary drives, and runs host
 * programs in that directory. The constructor moves TMPDIR below the drives and creates the dialog
 * last; the destructor destroys the dialog and puts TMPDIR back.
 */
#include "tests/support/runner_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/resources.h"

namespace {

const char* Script = R"(
RunnerTest DIALOG 20, 20, 200, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CLASS "bordlg"
CAPTION "Runner test"
BEGIN
  CONTROL "", 21, "LISTBOX", LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 84, 80
  CONTROL "", 19, "EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_TABSTOP, 100, 8, 92, 80
END
)";

}  // namespace

RunnerWorld::RunnerWorld() {
    // The template is registered once per process, however many worlds the tests create.
    static bool loaded = false;
    if (!loaded) {
        ResourceError error;
        EXPECT_TRUE(AddResourceScript(Script, "runner-test.rc", &error)) << error.text();
        loaded = true;
    }
    std::filesystem::create_directories(work() + "/RCS");
    // What a runner killed in a test leaves of its private directory goes
    // with the drives.
    const char* tmp = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer from getenv. The separate flag tells an
    // empty TMPDIR from an unset one, which must be unset again.
    if (tmp) savedTmpDir_ = tmp;
    hadTmpDir_ = tmp != nullptr;
    std::filesystem::create_directories(drives.root() + "/tmp");
    setenv("TMPDIR", (drives.root() + "/tmp").c_str(), 1);
    DosFlushDirectoryCache();
    DosChangeDrive(3);
    EXPECT_EQ(DosChangeDir("C:\\proj"), 0);
    dialog_ = CreateDialog(GetAppInstance(), "RunnerTest", 0, nullptr);
    EXPECT_NE(dialog_, 0u);
}

RunnerWorld::~RunnerWorld() {
    if (dialog_) DestroyWindow(dialog_);
    if (hadTmpDir_)
        setenv("TMPDIR", savedTmpDir_.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

std::string RunnerWorld::read(const std::string& hostPath) const {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool RunnerWorld::exists(const std::string& hostPath) const {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return lstat(hostPath.c_str(), &st) == 0;
}

int RunnerWorld::runTool(const std::vector<std::string>& words) const {
    // execvp wants writable, null-terminated pointers. They point into this copy, which must not
    // change after argv is filled.
    std::vector<std::string> args = words;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string dir = work();
    pid_t pid = fork();
    if (pid == 0) {
        int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        // _exit keeps the child from running the test process's exit handlers or flushing its
        // buffered output. 98 means the directory could not be entered, 99 that the program could
        // not be started.
        if (chdir(dir.c_str()) != 0) _exit(98);
        execvp(argv[0], argv.data());
        _exit(99);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    DosFlushDirectoryCache();
    // A tool that exits with 3 gives 3; one ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
