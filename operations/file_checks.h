// What the Status window (and Check in's Suggest, when asked) learns by
// running a GNU RCS tool over many files at once, out of sight: whether
// each working file's text is its latest revision's (rcsdiff), and whether
// GNU RCS can read each RCS file at all (rlog -h).
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"

// The list file of these commands, in the working directory.
constexpr const char* CheckListFile = "status.fil";

// One file to check: its item (the working name as the lists show it) and
// the name of its RCS file on disk.
struct CheckedFile {
    std::string item;
    std::string rcsName;
};

enum class TextVerdict { Equal, Differs, NotCompared };

struct FileCheck {
    bool known = false;  // the tool gave a verdict on the file
    TextVerdict text = TextVerdict::NotCompared;
    std::string damage;  // what GNU RCS found wrong with the RCS file (DamageIn); "" for nothing
};

// rcsdiff -q --brief over the files of the current project, in one
// batched command: which working files' texts equal their latest
// revision's. False (after its message) when the command could not be
// prepared; the files then have no verdict.
bool CompareWithLatestRevisions(HWND owner, const std::vector<CheckedFile>& files, std::vector<FileCheck>* checks);
// rlog -h over the files in one batched command: which RCS files GNU RCS
// refuses, in its words.
bool VerifyRcsFiles(HWND owner, const std::vector<CheckedFile>& files, std::vector<FileCheck>* checks);
// What the runner said of each file of the last command run over them (a
// list of these files): known for a file it did, with the damage GNU RCS
// named for one it refused (DamageIn). Only for a run whose exit code is
// known.
std::vector<FileCheck> ChecksOfLastRun(const std::vector<CheckedFile>& files);
