// The files the program keeps per project in the settings directory,
// named "<folder>/<project><extension>": the project's name in lower case,
// every byte but a-z, 0-9, "-" and "_" written as %XX, so that any name
// makes one file name and names that differ only in case share a file as
// they share a project.
#pragma once

#include <string>

std::string ProjectFileName(const std::string& folder, const std::string& projectName, const std::string& extension);
