// The answers the program prepares for GNU rcs when the user agreed to
// break locks that others hold: which lock of which file may be broken, and
// the reason to give. The program writes them as a job file and harbel
// reads it back (--answers=FILE); the tool's own question is answered by
// harbel from it, so that the console shows no prompt.
#pragma once

#include <string>
#include <vector>

// A lock the user agreed to break: that holder's lock on that revision of
// the RCS file the list file names so. Any other lock is not broken.
struct AgreedBreak {
    std::string rcsPath;   // as the list file names the RCS file
    std::string revision;  // the locked revision
    std::string holder;    // the login that holds it
};

struct LockAnswers {
    std::vector<AgreedBreak> breaks;
    std::string reason;  // as typed (CR LF or LF line ends)
};

// Why GNU rcs could not be given the reason exactly ("" when it can): it
// reads the reason up to a line that holds "." alone, and as C text, so a
// NUL would end it.
std::string ReasonProblem(const std::string& reason);

// The job file's bytes: one line per agreed break ("REVISION HOLDER PATH",
// CR LF), an empty line, then the reason unchanged up to the end.
std::string EncodeLockAnswers(const LockAnswers& answers);
// False, with the problem, unless the text is a whole file as
// EncodeLockAnswers writes it and every part of it can be given exactly.
bool DecodeLockAnswers(const std::string& text, LockAnswers* answers, std::string* problem);
