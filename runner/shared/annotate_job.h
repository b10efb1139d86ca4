// What the program and the annotator agree on: the word a runner command
// line names it by, the program the runner runs for that word, and the
// exit codes beyond "done" (0) and "failed" (1).
#pragma once

// "harbel.pif annotate.tmp con: annotate -r1.4 C:\proj\rcs\a.c": the
// runner reads the file as an RCS tool's and runs the annotator, found
// beside itself, in its place.
constexpr const char* AnnotateWord = "annotate";
constexpr const char* AnnotatorName = "harbel-annotate";

// The revision holds binary data (a NUL byte, or keywords kept as -kb):
// it has no lines to show.
constexpr int AnnotateBinaryExit = 4;
// Neither blame nor GNU RCS's tools could be found or run.
constexpr int AnnotateToolsMissingExit = 5;
