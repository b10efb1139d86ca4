// What the tests of hostile file names share: two projects beside a
// directory outside both, a snapshot of every entry below the test's root
// (to tell what an operation touched), and a record of what an operation
// showed and which programs it started.
#pragma once

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/world.h"

// How a project keeps its RCS files: bare names in its RCS directory,
// GNU RCS's "name,v" files there, or "name,v" files beside the working files.
enum class Layout { Bare, Suffixed, Beside };
inline std::string RcsSuffixOf(Layout layout) { return layout == Layout::Bare ? "" : ",v"; }

// Projects "other" and "main" (current), both in one layout, and a directory
// "outside" beside them (not below C:), the place links may point to.
class HostileWorld : public World {
public:
    explicit HostileWorld(Layout layout);
    std::string outside() const { return drives.root() + "/outside"; }
    // Paths relative to the root (as snapshots name entries): the working
    // file and the RCS file for a working name, in project main or other.
    std::string workEntry(const std::string& name, const char* project = "main") const;
    std::string rcsEntry(const std::string& name, const char* project = "main") const;
    // The same as host paths.
    std::string host(const std::string& entry) const { return drives.root() + "/" + entry; }

private:
    Layout layout_;
};

// One entry as lstat sees it (links are not followed), with the bytes of a
// file or the target of a link. A directory's own times are left out: its
// entries are compared one by one.
struct EntryState {
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    std::timespec writeTime{};
    std::string bytes;
    bool operator==(const EntryState& other) const;
};
using TreeSnapshot = std::map<std::string, EntryState>;

// Every entry below the root, by its path relative to the root.
TreeSnapshot SnapshotTree(const std::string& root);
// The entries that appeared, went or changed between the two, leaving out
// the paths (relative to the root) given; what is below a left-out
// directory is left out too.
std::vector<std::string> ChangedEntries(const TreeSnapshot& before, const TreeSnapshot& after,
                                        const std::set<std::string>& leftOut);

// A program started while an operation ran: its host path and arguments.
struct ProgramRun {
    std::string program;
    std::vector<std::string> arguments;
};

// What an operation left for the user to see, and what it started.
struct Seen {
    std::string console;                  // the runners' output (windowless)
    std::vector<std::string> viewerTexts; // each viewer's caption and text
    std::vector<ProgramRun> programs;
};

// Runs body with the runners' output, the programs started from it and
// TMPDIR (the runners' private directories) captured: TMPDIR is a
// directory below the world's root, so that a directory left there shows
// as a change.
class Capture {
public:
    explicit Capture(const World& world);
    ~Capture();
    // Stops the capture and gives what was seen (with the viewer texts the
    // caller recorded).
    Seen finish();
    std::vector<std::string>* viewerTexts() { return &viewerTexts_; }
    // Below the root: the capture's own files, to be left out of snapshots.
    static constexpr const char* OwnDirectory = "capture";

private:
    std::string directory_;
    int savedOut_ = -1;
    bool finished_ = false;
    std::vector<std::string> viewerTexts_;
    std::map<std::string, std::pair<bool, std::string>> savedVariables_;
};

// True when the program is a shell that runs something other than one of
// the RCS tools' own scripts (GNU RCS installs some tools as /bin/sh
// scripts that hand "$@" to the rcs program unchanged).
bool RanAShell(const ProgramRun& run);
