// The program's own options. Everything else on the command line is the
// settings file name, so a word that looks like an option must never reach
// it: "--help" would otherwise quietly become the settings file
// "--help.ini".
#pragma once

#include <string>
#include <vector>

// "2.1", as the About box shows it.
extern const char* const ProductVersion;

enum class CommandLineRequest { Run, Help, Version, Refused };

// What the words (the arguments after the program's name) ask for. "--help"
// or "--version" anywhere wins; any other word beginning with "--" is
// refused and named in *refused. Before the display is opened the words
// still hold the toolkit's own options, which withToolkitOptions passes
// over with their values; once the toolkit has taken its own, any "--"
// word left is none of them.
CommandLineRequest ReadCommandLineOptions(const std::vector<std::string>& words, bool withToolkitOptions,
                                          std::string* refused);

// The text of "--help", for standard output (and standard error with a refusal).
std::string UsageText();
// The line of "--version".
std::string VersionText();
