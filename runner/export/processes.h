// The exporter's child programs: started without a shell (posix_spawn, by
// the absolute path found on PATH), each on descriptors it is given, in the
// exporter's process group, so that the runner's stop reaches them all. A
// stop that reaches only the exporter is passed on to every child it has
// running.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildStart {
    std::string path;               // the executable
    std::vector<std::string> args;  // argv, args[0] its name
    std::vector<std::string> environment;  // added to the exporter's ("NAME=value")
    std::string directory;  // where it runs ("": the exporter's own)
    int in = -1;    // standard input (-1: /dev/null)
    int out = -1;   // standard output (-1: the exporter's)
    int err = -1;   // standard error (-1: the exporter's)
};

// Starts the child; -1 with the reason when it cannot be started.
pid_t StartChild(const ChildStart& start, std::string* error);
// Waits for the child and gives its exit code (128 + signal for a killed one).
int WaitChild(pid_t pid);
// Runs the child to its end with its standard output read into *output
// (standard input /dev/null); its exit code, or -1 when it did not start.
int RunForOutput(const ChildStart& start, std::string* output, std::string* error);

// The same with standard error read into *errors as well.
int RunCapturing(const ChildStart& start, std::string* output, std::string* errors, std::string* error);

// Makes SIGTERM, SIGHUP and SIGINT ask for a stop: the children get the
// signal too, and StopAsked() tells the steps to give up.
void InstallStopHandlers();
// The signal that asked for a stop, 0 while none has.
int StopAsked();

// Host threads the exporter may keep busy: the cores it may run on.
unsigned Cores();
