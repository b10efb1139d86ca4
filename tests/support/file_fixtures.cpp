/*
 * Gives tests ways to open a dialog with a scripted handler, make RCS file text, and set or read
 * the state of host files. The functions stand alone, except that WriteProtected holds its
 * directory unchangeable from construction to destruction and flushes the directory cache at both
 * ends.
 */
#include "tests/support/file_fixtures.h"

#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "services/dialog_services.h"

// The handler has to be in place first, because ModalDialog does not return until the dialog has
// ended.
int OpenOperation(Ui& ui, const char* templateName, BOOL (*procedure)(HWND, UINT, WPARAM, LPARAM),
                  std::function<void(Dialog&)> handler) {
    ui.onDialog(templateName, std::move(handler));
    return ModalDialog(GetAppInstance(), templateName, 0, procedure);
}

std::string RcsFileText(int revisions, const std::string& locks) {
    std::string text = "head\t1." + std::to_string(revisions) + ";\naccess;\nsymbols;\nlocks";
    text += locks.empty() ? "; strict;\n" : locks + "; strict;\n";
    text += "comment\t@# @;\n\n";
    // Revisions run from newest to oldest, each naming the one below as next. For two revisions,
    // 1.2 has next 1.1 and 1.1 has an empty next. The seconds are 10 + r, so the dates rise with
    // the revision and stay valid up to r = 49.
    for (int r = revisions; r >= 1; --r) {
        text += "\n1." + std::to_string(r) + "\ndate\t2023.11.14.22.13." + std::to_string(10 + r) +
                ";\tauthor ann;\tstate Exp;\nbranches;\nnext\t" +
                (r > 1 ? "1." + std::to_string(r - 1) : std::string()) + ";\n";
    }
    text += "\n\ndesc\n@@\n";
    for (int r = revisions; r >= 1; --r) {
        text += "\n\n1." + std::to_string(r) + "\nlog\n@revision " + std::to_string(r) + "\n@\ntext\n@";
        // The head holds its text, each older revision the edit from the one above.
        text += r == revisions ? "line " + std::to_string(r) + "\n"
                               : "d1 1\na1 1\nline " + std::to_string(r) + "\n";
        text += "@\n";
    }
    return text;
}

namespace {

bool SetImmutable(const std::string& path, bool on) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    // The present flags are read first so that setting or clearing the immutable bit leaves the
    // directory's other attributes alone.
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

}  // namespace

// The mode changes before the immutable flag goes on, since an immutable directory refuses chmod
// even from root; the destructor undoes the two in reverse. For root, ok_ depends on the flag
// having been set.
WriteProtected::WriteProtected(const std::string& hostDirectory) : directory_(hostDirectory) {
    chmod(directory_.c_str(), 0555);
    if (geteuid() == 0) immutable_ = SetImmutable(directory_, true);
    ok_ = geteuid() != 0 || immutable_;
    DosFlushDirectoryCache();
}

WriteProtected::~WriteProtected() {
    if (immutable_) SetImmutable(directory_, false);
    chmod(directory_.c_str(), 0755);
    DosFlushDirectoryCache();
}

void SetWritable(const std::string& hostPath, bool writable) {
    // This replaces the whole mode instead of adding a bit: 0640 when writable, 0440 when not.
    std::filesystem::permissions(hostPath,
                                 writable ? std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_write |
                                                std::filesystem::perms::group_read
                                          : std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read);
}

bool IsWritable(const std::string& hostPath) {
    auto perms = std::filesystem::status(hostPath).permissions();
    return (perms & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

// A file that cannot be examined gives 0.
std::time_t WriteTime(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// The command runs only if cd succeeds; otherwise the output is the shell's complaint. The
// directory is put in single quotes, so its name may hold spaces but no single quote.
std::string ShellIn(const std::string& hostDirectory, const std::string& command) {
    std::string output;
    if (std::FILE* pipe = popen(("cd '" + hostDirectory + "' && " + command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}
