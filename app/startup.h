// The program's entry: single instance, the settings file name, the main
// window's creation and placement, the About box at start, the environment
// warnings and the message loop.
#pragma once

#include <cstddef>
#include <string>

#include "platform/windows.h"
// The values start-up sets: the settings file name, the main window.
#include "services/program.h"

// The modeless Author box; zero while there is none.
extern HWND AuthorWindow;
// The accelerator table "verdex", loaded once at start.
extern HACCEL MainAccelerators;

// True when the variable is defined; otherwise warns (owner's box) and gives false.
bool CheckEnvVar(HWND owner, const char* variableName, const char* advice);

// The settings file name a command line gives: the line itself, or
// "verdex.ini" when it is empty, in lower case, with ".ini" appended unless
// it already contains it.
std::string SettingsNameFromCommandLine(const std::string& commandLine);

// Every start-up step up to the message loop. True when the loop is to run;
// false when the program ends at once, with its exit code in *exitCode. The
// caller owns the instance lock that the first step takes, and holds it for
// the whole run: a second copy sees it until the lock goes.
bool StartUp(HINSTANCE instance, const std::string& commandLine, InstanceLock& instanceLock, int* exitCode);
// What the loop does with a message before dispatching it: the accelerator
// table, then the keyboard navigation of the main window and the Author
// box. TRUE when one of them consumed it.
BOOL OfferToProgram(MSG* msg);
// Runs the loop until the quit message and gives the exit code it carries.
int RunMessageLoop();
// The entry point proper: StartUp, then the loop.
int QuillmarkMain(HINSTANCE instance, const std::string& commandLine, int showCommand);
