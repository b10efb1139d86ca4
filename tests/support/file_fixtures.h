// Helpers of the tests of the operations on locks and whole files: opening
// a dialog as the main window does, RCS files as GNU RCS writes them, and a
// directory the file system refuses to change.
#pragma once

#include <functional>
#include <string>

#include "tests/support/world.h"

// Opens the template with its procedure through ModalDialog, after what the
// script already expects.
int OpenOperation(Ui& ui, const char* templateName, BOOL (*procedure)(HWND, UINT, WPARAM, LPARAM),
                  std::function<void(Dialog&)> handler);

// A valid RCS file as GNU RCS writes it, with the revisions 1.1 to 1.<n>
// (the text of 1.k is "line k"), strict; locks is what stands between the
// keyword "locks" and its ";" ("\n\tann:1.2" for one lock, as GNU RCS puts
// each pair on a line of its own).
std::string RcsFileText(int revisions, const std::string& locks = "");

// Makes a directory refuse new, removed and renamed entries for as long as
// it lives: its write permission goes, and for root (whom permissions do
// not stop) the directory becomes immutable. ok() is false where neither
// can be had (a file system without the attribute).
class WriteProtected {
public:
    explicit WriteProtected(const std::string& hostDirectory);
    ~WriteProtected();
    bool ok() const { return ok_; }
private:
    std::string directory_;
    bool immutable_ = false;
    bool ok_ = false;
};

// A command's output, standard error included, run by the shell in a host
// directory: for the tests' own commands (GNU RCS, git) on names they chose.
std::string ShellIn(const std::string& hostDirectory, const std::string& command);

// Sets or clears the owner's write permission of a host file.
void SetWritable(const std::string& hostPath, bool writable);
bool IsWritable(const std::string& hostPath);
// The last-write time of a host file, in whole seconds.
std::time_t WriteTime(const std::string& hostPath);
