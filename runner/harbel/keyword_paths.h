// RCS files that the tool is given through a link directory: the working
// files it writes name the link in $Source$ and $Header$, and get the RCS
// file's host path in its place, as they would show it had the tool been
// given that path; and rcsdiff compares a revision (expanded with the link)
// with a copy of the working file whose values name the link again.
#pragma once

#include <string>

// Rewrites the keyword values in the working file that begin with the link
// directory (ending in "/") to begin with the host directory instead. The
// file is replaced whole (its mode and times kept) and only when it holds
// such a value; links and other kinds of entry are left alone. false with
// the reason when it cannot be done.
bool PutHostPathInKeywords(const std::string& workingHost, const std::string& linkDirectory,
                           const std::string& hostDirectory, std::string* error);
// For rcsdiff: writes copyHost (a new file) with the working file's text
// and its keyword values that begin with the host directory begun with
// the link directory. false when the working file holds no such value (no
// copy is needed) or cannot be read; error says why for a copy that failed.
bool CopyWithLinkInKeywords(const std::string& workingHost, const std::string& hostDirectory,
                            const std::string& linkDirectory, const std::string& copyHost, std::string* error);
