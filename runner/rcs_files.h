// The RCS files of one project's RCS directory, found by the working files
// they stand for (the rule of runner/shared/rcs_names.h), what the lists show of
// that directory, and the name a new RCS file gets there.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"
#include "runner/shared/rcs_names.h"

// True when both DOS paths name one directory (device and inode): a project
// whose RCS files lie beside its working files.
bool SameDirectory(const std::string& dosPathA, const std::string& dosPathB);

class RcsFiles {
public:
    RcsFiles(const std::string& rcsDir, const std::string& workDir);
    // The same over a listing of the RCS directory just read (its entries
    // as DosReadDirectory gives them): RCS files are found among them
    // without a stat.
    RcsFiles(const std::string& rcsDir, const std::string& workDir, std::vector<DosFileInfo> listed);
    RcsFiles(const RcsFiles&) = delete;
    RcsFiles& operator=(const RcsFiles&) = delete;

    const std::string& directory() const { return directory_; }
    // The two directories are one: there only ",v" files are RCS files, and
    // every other file is a working file.
    bool besideWorkingFiles() const { return beside_; }
    // The RCS file that stands for the working file of this name (an item of
    // a list): "name,v" before "name", the exact spellings first, then,
    // unless exact is asked (a case twin, which takes only its own name),
    // ones that differ from them in letter case alone. False when none does.
    bool find(const std::string& workingName, bool exact, DosFileInfo* info);
    // The RCS file's name for the working file, spelled as the item is (a
    // DOS path finds the file that find() finds): the one that stands for
    // it, else the name a new one gets here.
    std::string nameFor(const std::string& workingName);
    // directory\nameFor, the path the runner and the readers are given.
    std::string pathFor(const std::string& workingName);
    // The bare-named file that a ",v" file of this name hides, being the one
    // that stands for the same working file: "a.c" behind "a.c,v". "" when
    // there is none.
    std::string hiddenBehind(const std::string& rcsName);
    // The form a new RCS file takes here: ",v" beside the working files and
    // where ",v" files are already; bare where the files are bare-named or
    // there are none. The directory is read once, at the first need.
    RcsNaming newFileNaming();
    // Opens a listed RCS file of the directory for reading (DosDirectoryFiles::openListed).
    HFILE openListed(const DosFileInfo& listed) const { return files_.openListed(listed); }

private:
    std::string directory_;
    bool beside_ = false;
    DosDirectoryFiles files_;
    bool namingKnown_ = false;
    RcsNaming naming_ = RcsNaming::Bare;
};

// Turns the entries of an RCS directory's listing (DlgDirList's) into what
// the lists show, in the list's order: one entry per working file, its item
// the working file's name (lower case, or as on disk for names that differ
// only in case), its info the RCS file's entry ("name,v" where both forms
// are there). Beside the working files, bare names are left out.
void ArrangeRcsListing(std::vector<DlgDirEntry>* entries, bool besideWorkingFiles);
// What the lists show of the RCS directory, read without a list box. False
// when the directory cannot be read.
bool ReadRcsListing(const std::string& rcsDir, const std::string& workDir,
                    std::vector<DlgDirEntry>* entries);
