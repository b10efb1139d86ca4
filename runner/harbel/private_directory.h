// The runner's private directory, where the tool finds the links to the
// RCS directories: "harbel.XXXXXX" under $TMPDIR (or /tmp), mode 0700. The
// runner holds a lock on it for its life, and so does its tool (the lock's
// descriptor is inherited), so that a runner that is killed leaves a
// directory the next runner can tell for abandoned and remove.
#pragma once

#include <string>

struct PrivateDirectory {
    std::string path;
    int fd = -1;  // the directory, locked
};

// Makes the directory, locks it and marks it as taken; false with the
// reason when it cannot.
bool MakePrivateDirectory(PrivateDirectory* directory, std::string* error);
// Removes the directory and what the runner put in it (files, the numbered
// folders and their links, removed as links and never followed).
void RemovePrivateDirectory(PrivateDirectory* directory);
// Empties the directory open as fd: other entries are unlinked (a link
// itself, never what it points at), folders emptied down to the depth and
// removed, every step relative to a descriptor opened without following
// links.
void EmptyDirectory(int fd, int depth);
// Removes the private directories of runners that are gone: only
// directories of this name pattern, owned by this user with mode 0700,
// whose lock nobody holds, and which were marked as taken (or, unmarked,
// are older than a minute).
void RemoveAbandonedPrivateDirectories();
