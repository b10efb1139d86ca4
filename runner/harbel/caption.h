// The console window's caption: "RCS: co -l main.c util.c", the tool, its
// options as the command gave them, and the files it works on under the
// names the user knows them by, their working files' names. The job files
// (the list, a description file) and the private links are the runner's
// business and stay out of it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runner/harbel/plan.h"

// A caption with more files than fit in this many characters names the
// first ones and ends in " ..."; the first file is always named.
constexpr std::size_t ConsoleCaptionLimit = 100;

// The caption for the command ("TOOL ARGS...") and its plan.
std::string ConsoleCaption(const std::vector<std::string>& command, const Plan& plan);
