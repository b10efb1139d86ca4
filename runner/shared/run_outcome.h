// What the runner tells the program about a command once it is over: the
// files it did not do, each with why. harbel writes it at RunOutcomePath
// (runner.h) before it pauses, so that a runner killed in its pause has
// still said that its command was done; the program reads it when the
// runner is gone. Shared by both, so that any name travels back exactly.
#pragma once

#include <string>
#include <vector>

struct NotDoneFile {
    std::string rcsPath;  // as the command named it (a list line); "" for the command as a whole
    std::string reason;   // one line: the tool's own words where it gave them
};

struct RunOutcome {
    long runner = 0;  // the process id of the runner that wrote it
    std::vector<NotDoneFile> notDone;
};

// The file's bytes. Reasons are made one line (control characters become
// blanks); a path is kept as it is.
std::string EncodeRunOutcome(const RunOutcome& outcome);
// False unless the text is a whole outcome as EncodeRunOutcome writes it
// (a runner stopped while writing leaves none).
bool DecodeRunOutcome(const std::string& text, RunOutcome* outcome);
