// A working file the tool wrote from an RCS file it was given through a
// link directory: its $Source$ and $Header$ name the link, and get the RCS
// file's host path in its place, as they would show it had the tool been
// given that path.
#pragma once

#include <string>

// Rewrites the keyword values in the working file that begin with the link
// directory (ending in "/") to begin with the host directory instead. The
// file is replaced whole (its mode and times kept) and only when it holds
// such a value; links and other kinds of entry are left alone. false with
// the reason when it cannot be done.
bool PutHostPathInKeywords(const std::string& workingHost, const std::string& linkDirectory,
                           const std::string& hostDirectory, std::string* error);
