// Starting one run of a tool without a shell: behind a pseudo terminal when
// a console window shows it, else on pipes; in a session of its own, so that
// a signal reaches the tool and all it started.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "runner/harbel/descriptor.h"

struct ToolProcess {
    pid_t pid = -1;
    Descriptor console;  // what the tool writes to the console (pty master or pipe)
    Descriptor output;   // its standard output when that goes to a file, else none
    Descriptor errors;   // its standard error when that goes to a file as well, else none
};

struct ToolStart {
    std::string path;                // the executable
    std::vector<std::string> args;   // argv, args[0] the tool's name
    bool pseudoTerminal = false;     // a console window shows the run
    bool keyboardInput = false;      // standard input is the terminal (the keyboard)
    int stdinFd = -1;                // else standard input from this file (-1: empty input)
    bool stdoutToPipe = false;       // standard output goes to outputFd
    bool stderrToPipe = false;       // standard error goes to errorsFd (not to the console)
};

// Starts the tool; false with the reason when it cannot. Nothing it opened
// for the tool stays open then.
bool StartTool(const ToolStart& start, ToolProcess* process, std::string* error);
// Ends a run early: sends the signal to the tool's session and waits for it
// to end (a tool that does not is killed after a grace time), then closes
// the process's descriptors. Gives the wait status.
int StopTool(ToolProcess* process, int signalNumber);
// The exit code a wait status stands for (128 + signal for a killed tool).
int ExitCodeOf(int waitStatus);
