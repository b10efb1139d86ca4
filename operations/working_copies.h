// Force check out's working copies: set aside before the runner writes them
// again, given back when it did not, and recovered after a run that was
// killed before it could give them back, with the rest such a run leaves.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"

// The working copies one Force check out has set aside, with what tells
// afterwards whether the run wrote each one again.
struct SetAsideCopies {
    // The name the run writes a file under (its RCS file's own), and the
    // entry that held that name once the copy was out of the way.
    struct Target {
        std::string name;
        bool existed = false;
        DosFileInfo before;
    };
    std::string workDir;
    DosAsideRun run;
    std::vector<Target> targets;  // one per copy of run.copies()
};

// Takes the working file of every item of the list out of the way, read-only
// ones too, without asking; a missing file is no error. Each one is set
// aside, never destroyed, so that one the check-out does not replace can come
// back. A working file whose RCS file is gone is kept (nothing could replace
// it), and so is one that is the RCS file itself. A file that cannot be set
// aside is left as it is, and the user is told.
SetAsideCopies DeleteWorkingCopies(HWND list, const std::string& workDir, const std::string& rcsDir);
// After the run: a copy whose file the run wrote again is deleted; one that
// the run did not replace (a revision the file lacks, a lock held by
// another, a runner that did not start) goes back under its own name, or
// beside a file that has taken that name meanwhile (and the user is told).
void RestoreWorkingCopies(HWND owner, SetAsideCopies& copies);
// Finishes in the directory what runs that are over left undone (a program
// killed meanwhile): gives back what a Force check out set aside, removes
// the job files and the copies on their way that the program wrote and that
// are still the files it wrote, and the texts given to a comparison program
// that has ended. Copies kept beside a file that has taken their name are
// told to the user.
void RecoverLeftovers(HWND owner, const std::string& directory);
