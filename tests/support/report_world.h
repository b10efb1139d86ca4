// What the report dialogs' tests share: RCS files made by GNU RCS with
// several revisions, the state of a file to compare before and after, the
// dialogs opened as the main window opens them, and what the viewer showed.
#pragma once

#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/world.h"

// Checks the texts in one after the other (revisions 1.1, 1.2, ...) with
// GNU RCS, puts the RCS file into the project's RCS directory under the
// working file's name, and leaves the last text as the working file,
// read-only as an unlocked check-in leaves it. binary: the RCS file is made
// with rcs -i -kb first.
void CheckedInRevisions(World& world, const std::string& name, const std::vector<std::string>& texts,
                        bool binary = false);

// A file's content, mode and last-write time.
struct FileState {
    std::string content;
    mode_t mode = 0;
    std::time_t writeTime = 0;
    bool operator==(const FileState&) const = default;
};
FileState StateOf(const World& world, const std::string& hostPath);

// The entries of a host directory, sorted ("" entries for none).
std::vector<std::string> Entries(const std::string& hostPath);

// What the viewer showed when it opened, and its caption and keyword.
struct ViewerSeen {
    bool opened = false;
    std::string caption, text, fileName, helpKeyword;
};
// A script step for the viewer: records what it shows, then OK.
void ExpectViewer(Ui& ui, ViewerSeen* seen);

int OpenHistory(Ui& ui, std::function<void(Dialog&)> handler);
int OpenDiff(Ui& ui, std::function<void(Dialog&)> handler);
int OpenContents(Ui& ui, std::function<void(Dialog&)> handler);
