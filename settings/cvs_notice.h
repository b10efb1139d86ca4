// The word to the user when the current project's RCS files lie in a CVS
// repository: the program works on them as RCS files, past CVS.
#pragma once

#include "platform/windows.h"

// Called whenever a project has been made current (start-up, the Project
// dialog's OK). Says once in a run of the program for each repository, in
// an information box owned by owner, that locks and check-ins made here
// bypass CVS; the project stays current either way.
void NoteCvsRepository(HWND owner);
