// The annotator's run: each RCS file it is given, at the revision asked
// (or the one a check-out gives), every line with the revision, author and
// date that last changed it. blame reads the lines where it is installed;
// elsewhere GNU RCS gives them (co -p for the text, rcsdiff -n between
// each revision and the one before it); rlog gives the authors and dates.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Where the tools are: "" for one that is not installed.
struct AnnotateTools {
    std::string blame, rlog, co, rcsdiff;
};
AnnotateTools FindAnnotateTools();

// args as the runner gives them: "-x<suffixes>", maybe "-r<revision>",
// then the RCS files. The report goes to out, complaints to err (each line
// "annotate: ..."). Gives the exit code (runner/shared/annotate_job.h).
int RunAnnotate(const std::vector<std::string>& args, const AnnotateTools& tools, std::FILE* out, std::FILE* err);
