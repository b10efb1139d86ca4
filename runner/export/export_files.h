// The RCS files of an export as the tools are given them: a link
// "<working name>,v" to each for rlog and co, and for cvs-fast-export the
// same link, or a copy set to keep its keywords as stored.
#pragma once

#include <string>
#include <vector>

#include "runner/export/conversion.h"
#include "runner/export/rcs_history.h"

// One file of the export.
struct ExportEntry {
    std::string rcsName;      // in the RCS directory
    std::string workingName;  // its path in the repository
    std::string rcsHost;      // the RCS file
    std::string link;         // <private>/l/<working name>,v, a link to the RCS file
    std::string master;       // what cvs-fast-export reads: <private>/t/<working name>,v
    std::string shown;        // the working name as messages show it
    bool uncommitted = false;
    RcsHistory history;
};

// Writes the text as a new file; false when it cannot.
bool WriteText(const std::string& path, const std::string& text);
// Gives each file (its history read) to cvs-fast-export as its master:
// cvs-fast-export expands keywords as the file's own substitution says,
// the repository keeps them as stored (co -ko), so a file that may hold
// one becomes a copy set to -ko by GNU RCS itself; the others, and binary
// files, a link. False with the reason.
bool PrepareMasters(const ExportTools& tools, std::vector<ExportEntry>* entries, std::string* error);
