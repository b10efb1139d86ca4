// harbel-annotate: the annotation of RCS files, run by the runner in the
// place of the word "annotate" ("harbel.pif annotate.tmp con: annotate
// -r1.4 C:\proj\rcs\a.c"), which gives it the files as GNU RCS reads them.
#include "runner/annotate/annotate_run.h"
#include "runner/export/processes.h"

int main(int argc, char** argv) {
    InstallStopHandlers();
    return RunAnnotate(std::vector<std::string>(argv + 1, argv + argc), FindAnnotateTools(), stdout, stderr);
}
