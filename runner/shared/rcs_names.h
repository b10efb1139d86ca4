// How an RCS directory names the RCS file of a working file: "name,v", as
// GNU RCS and CVS name them, or the bare "name" of the classic layout. This
// is the one rule of the program and of the runner; nothing else spells
// the suffix.
#pragma once

#include <string>

constexpr const char* RcsSuffix = ",v";

// The two forms of an RCS file's name.
enum class RcsNaming { Bare, Suffixed };

// True when the name is a working file's name followed by ",v": it ends in
// ",v" (letter case counts, as GNU RCS reads it) and something comes first.
// ",v" alone names no working file and stands for itself.
bool IsSuffixedRcsName(const std::string& rcsName);
// The working file an RCS file of this name stands for: "a.c,v" and "a.c"
// both stand for "a.c"; "x,v,v" for "x,v".
std::string WorkingNameOf(const std::string& rcsName);
// The name of the RCS file of a working file in the given form. A working
// name that itself ends in ",v" is always suffixed: bare, it would stand for
// another working file.
std::string RcsNameOf(const std::string& workingName, RcsNaming naming);
// The form of an RCS file's name.
inline RcsNaming NamingOf(const std::string& rcsName) {
    return IsSuffixedRcsName(rcsName) ? RcsNaming::Suffixed : RcsNaming::Bare;
}
