/*
 * Builds a project's file path byte by byte, folding ASCII capitals before escaping; folder and
 * extension pass through unchanged.
 */
#include "settings/project_files.h"

#include <cstdio>

std::string ProjectFileName(const std::string& folder, const std::string& projectName, const std::string& extension) {
    std::string name = folder + "/";
    for (unsigned char c : projectName) {
        const unsigned char lower = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '-' || lower == '_') {
            name += static_cast<char>(lower);
        } else {
            // Room for "%", two hex digits and the terminator: a space gives "%20", and "%" itself
            // "%25", so escapes stay unambiguous.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", lower);
            name += code;
        }
    }
    return name + extension;
}
